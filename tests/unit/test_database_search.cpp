/*
 * Runs whole searches against a searcher whose drives, settings, windows and messages are fakes.
 * The fixture fills a list of seven paths, one of them on a drive that is not there, and the tests
 * then call Find with mode 0 to search the list or mode 1 to narrow the results already found.
 * What comes out is read in two places: the rows of the results model, and the calls and messages
 * the fakes recorded. Those records pile up within a test, so a test that looks at a later step
 * clears them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MemorySettings.h"
#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "database/TextSearch.h"

using namespace zelkor;
using namespace zelkor::test;

namespace {

struct SearchFixture : ::testing::Test, SearcherWithFakes {
    SearchFixture() {
        drives.roots = {{'c', "/"}, {'d', "/home"}, {'e', "/mnt/e"}};
        // Must follow the change to the roots, because the searcher works from a cached drive
        // string and not from the roots themselves.
        searcher.UpdateDriveString();
        searcher.setDirList(makePathList({
            "c:\\windows\\system",
            "d:\\twin",
            "c:\\windows",
            "e:\\WIN",
            "c:\\Übersicht",
            "c:\\data\\ÜBERSICHT",
            "f:\\absent\\win",
        }));
    }

    void setMode(bool strict, bool absolute) {
        settings.setOn(Option::StrictMatch, strict);
        settings.setOn(Option::AbsoluteMatch, absolute);
    }

    std::vector<std::string> results() {
        std::vector<std::string> out;
        for (int row = 0; row < searcher.results().rowCount(); ++row)
            out.emplace_back(searcher.results().pathView(row));
        return out;
    }
};

// AbsoluteWithoutStrict turns on the absolute option alone, which has no effect by itself: its row
// in the table expects the same paths as Loose.
enum Mode { Loose, Strict, Absolute, AbsoluteWithoutStrict };

struct MatchCase {
    const char* search;
    Mode mode;
    std::vector<std::string> expected;  // in results order; empty: "Not found"
};

// The six paths on present drives, not in results order: folded, "ü" (U+00FC) sorts behind "w", so
// "c:\Übersicht" belongs after "c:\windows\system". Expected lists built from it therefore go
// through merged, even with nothing to add.
const std::vector<std::string> kPresent = {"c:\\data\\ÜBERSICHT", "c:\\Übersicht", "c:\\windows",
                                           "c:\\windows\\system", "d:\\twin",      "e:\\WIN"};

// Joins two lists and sorts them by case-folded text, keeping repeats, as a path found by two
// terms is listed twice.
std::vector<std::string> merged(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end(), [](const std::string& x, const std::string& y) {
        return QString::fromStdString(x).toCaseFolded() < QString::fromStdString(y).toCaseFolded();
    });
    return a;
}

// Loose looks in the whole path, Strict in the last part, Absolute wants the last part equal to
// the term, and case is ignored in all of them. Terms between bars are trimmed and their matches
// added up, so "win | sys" lists "c:\windows\system" twice. An empty term matches every present
// path except in Absolute: "win|" gives 4 + 6 rows in Loose, 3 + 6 in Strict and 1 in Absolute.
const MatchCase kMatchCases[] = {
    {"win", Loose, {"c:\\windows", "c:\\windows\\system", "d:\\twin", "e:\\WIN"}},
    {"WIN", Strict, {"c:\\windows", "d:\\twin", "e:\\WIN"}},
    {"win", Absolute, {"e:\\WIN"}},
    {"win", AbsoluteWithoutStrict, {"c:\\windows", "c:\\windows\\system", "d:\\twin", "e:\\WIN"}},
    {"s\\sys", Loose, {"c:\\windows\\system"}},
    {"s\\sys", Strict, {}},
    {"c:\\windows", Absolute, {}},
    {"win | sys",
     Loose,
     {"c:\\windows", "c:\\windows\\system", "c:\\windows\\system", "d:\\twin", "e:\\WIN"}},
    {"win|", Loose,
     merged({"c:\\windows", "c:\\windows\\system", "d:\\twin", "e:\\WIN"}, kPresent)},
    {"win|", Strict, merged({"c:\\windows", "d:\\twin", "e:\\WIN"}, kPresent)},
    {"win|", Absolute, {"e:\\WIN"}},
    {"twin|zzz", Loose, {"d:\\twin"}},
    {"zzz|", Absolute, {}},
    {"übersicht", Loose, {"c:\\data\\ÜBERSICHT", "c:\\Übersicht"}},
    {"ÜberSicht", Absolute, {"c:\\data\\ÜBERSICHT", "c:\\Übersicht"}},
    {"absent", Loose, {}},
    {" ", Loose, merged(kPresent, {})},
};

// GoogleTest builds a new fixture for each table row, so no messages or window calls carry over
// from one case to the next.
class MatchTable : public SearchFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTable, ListsTheMatchesOfPresentDrivesSortedOrSaysNotFound) {
    const MatchCase& c = GetParam();
    setMode(c.mode == Strict || c.mode == Absolute,
            c.mode == Absolute || c.mode == AbsoluteWithoutStrict);
    searcher.Find(QString::fromUtf8(c.search), 0);
    EXPECT_EQ(results(), c.expected);
    if (c.expected.empty()) {
        EXPECT_EQ(messages.texts(), QStringList{"Not found"});
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(messages.shown[0].title, "Zelkor!");
        EXPECT_EQ(windows.calls, QStringList{"focusSearchString"});
        EXPECT_FALSE(windows.onTheWayAt) << "the window began to show for nothing";
    } else {
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(windows.calls, QStringList{"showResults"});
        EXPECT_EQ(windows.onTheWayAt, 0) << "the window waited for the whole search";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MatchTable, ::testing::ValuesIn(kMatchCases));

TEST_F(SearchFixture, SortsTheSameWithRanksAsWithout) {
    setMode(false, false);
    searcher.waitForIndexes();
    // Two empty terms, so each of the six present paths comes twice and the order of all twelve
    // rows is compared.
    searcher.Find("|", 0);
    const std::vector<std::string> ranked = results();
    searcher.setDirList(std::make_shared<PathList>(searcher.DirList()));  // ranks not ready
    searcher.Find("|", 0);
    EXPECT_EQ(results(), ranked);
    EXPECT_EQ(ranked, merged(kPresent, kPresent));
}

TEST_F(SearchFixture, AnAbsentDrivesPathsComeBackWithTheDrive) {
    setMode(false, false);
    searcher.Find("absent", 0);
    EXPECT_TRUE(results().empty());
    drives.roots['f'] = "/mnt/f";
    searcher.Find("absent", 0);
    EXPECT_TRUE(results().empty()) << "the drive string is cached until the next update";
    searcher.UpdateDriveString();
    searcher.Find("absent", 0);
    EXPECT_EQ(results(), std::vector<std::string>{"f:\\absent\\win"});
    // The path on the absent drive was filtered out of the results, never out of the list, so no
    // reload is needed when the drive appears.
    EXPECT_EQ(searcher.DirList().size(), 7u);
}

TEST_F(SearchFixture, DriveValidLooksForTheFirstCharacterInTheDriveString) {
    // The length is given because the string holds zero bytes, at which a plain literal would end:
    // three drives of four bytes make 12.
    EXPECT_EQ(searcher.DriveString(), QByteArray("c:\\\0d:\\\0e:\\\0", 12));
    EXPECT_TRUE(searcher.DriveValid("C:\\x"));
    EXPECT_TRUE(searcher.DriveValid("d"));
    EXPECT_FALSE(searcher.DriveValid("f:\\x"));
    EXPECT_TRUE(searcher.DriveValid(":"));  // the colon occurs in the drive string too
    // An empty text passes as long as there is some drive, and fails below once the drive string
    // is empty.
    EXPECT_TRUE(searcher.DriveValid(""));
    drives.roots.clear();
    searcher.UpdateDriveString();
    EXPECT_FALSE(searcher.DriveValid("c:\\x"));
    EXPECT_FALSE(searcher.DriveValid(""));
}

TEST_F(SearchFixture, AnEmptySearchStringOpensAnEmptyPathInEitherMode) {
    for (int mode : {0, 1}) {
        windows.calls.clear();
        searcher.Find("", mode);
        EXPECT_EQ(windows.calls, QStringList{"openDirectory()"});
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SearchFixture, NarrowingKeepsEntriesWhoseLastPartHoldsTheText) {
    setMode(false, false);
    searcher.Find("win", 0);
    windows.calls.clear();
    // Of the four rows found for "win", "twin" and "WIN" have no "s" in their last part and go.
    searcher.Find("S", 1);
    EXPECT_EQ(results(), (std::vector<std::string>{"c:\\windows", "c:\\windows\\system"}));
    // Split at the bar, "win" would have kept "c:\windows". Taken as one text it matches nothing,
    // and narrowing to nothing brings neither a message nor a window call.
    searcher.Find("win|x", 1);  // used whole
    EXPECT_TRUE(results().empty());
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SearchFixture, NotFoundLeavesTheResultsEmpty) {
    setMode(false, false);
    searcher.Find("win", 0);
    searcher.Find("zzz", 0);
    EXPECT_TRUE(results().empty());
}

TEST_F(SearchFixture, ClearEmptiesTheList) {
    // The mode is left unset here, as no option can make an empty list match.
    searcher.Clear();
    EXPECT_TRUE(searcher.DirList().empty());
    searcher.Find("win", 0);
    EXPECT_EQ(messages.texts(), QStringList{"Not found"});
}

}  // namespace
