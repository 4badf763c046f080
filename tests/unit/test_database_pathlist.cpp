/*
 * Checks how a PathList is filled, filtered, folded, split and sorted, mostly against literal
 * tables. Folding underlies the ordering: valid letters change, invalid bytes stay, and the list
 * records which paths get another byte layout from it. Sorting goes by folded text first and raw
 * bytes second, and sortByPath must give the same index sequence as sortByRank over rankPaths and
 * as std::sort with pathLess. Generated input comes from fixed seeds, so a failure can be
 * repeated.
 */
#include <gtest/gtest.h>

#include <QChar>
#include <QString>
#include <atomic>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "PathListBuilder.h"
#include "database/CaseFold.h"
#include "database/DataFile.h"
#include "database/PathOrder.h"
#include "database/PathParts.h"
#include "database/RebuildScope.h"

using namespace zelkor;
using namespace zelkor::test;
using Paths = std::vector<std::string>;
using namespace std::string_literals;

namespace {

// Walks the list once and copies what the scope does not replace, so the order stays. The result
// is a new list, which lets a caller assign it over the very list it passed in.
PathList keptBy(const RebuildScope& scope, const PathList& list) {
    PathList kept;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!scope.replaces(list.path(i)))
            kept.append(list.path(i));
    return kept;
}

// A one-drive rebuild keeps the other drives' paths of the list in their order.
TEST(PathList, AppendsJoinsAndKeepsTheOtherDrivesPaths) {
    PathList list;
    EXPECT_TRUE(list.empty());
    for (const char* p : {"c:\\a", "D:\\b", "e:\\c", "d:\\d", "c:\\e"}) list.append(p);
    PathList other = *makePathList({"d:\\new", "f:\\x"});
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list.path(1), "D:\\b");

    // The drive letter counts in either case: "d" drops both D:\b and d:\d, and the later "C"
    // drops c:\a and c:\e.
    list = keptBy(RebuildScope("d"), list);
    EXPECT_EQ(pathsOf(list), (Paths{"c:\\a", "e:\\c", "c:\\e"}));
    list.append(other);
    EXPECT_EQ(pathsOf(list), (Paths{"c:\\a", "e:\\c", "c:\\e", "d:\\new", "f:\\x"}));
    list = keptBy(RebuildScope("C"), list);
    EXPECT_EQ(pathsOf(list), (Paths{"e:\\c", "d:\\new", "f:\\x"}));
    list.clear();
    EXPECT_TRUE(list.empty());
}

struct FoldCase {
    std::string text, folded;
};

// A line of commas names no path and leaves a gap after the path before it, which every
// match, sort and print reads: each read takes time to the path, not to the gap (read back
// over the gap, this took hours).
TEST(PathList, APathBeforeAGapReadsInTimeToItself) {
    PathList list;
    // The second path has no line end after it and must still be read.
    parseDataFile("\"c:\\a\"\r\n" + std::string(32 << 20, ',') + "\r\n\"c:\\b\"", list);
    ASSERT_EQ(pathsOf(list), (Paths{"c:\\a", "c:\\b"}));
    // The sum checks the length of what was read: c:\a has 4 bytes, so 100000 reads give 400000.
    std::size_t read = 0;
    for (int i = 0; i < 100000; ++i) read += list.path(0).size();
    EXPECT_EQ(read, 100000u * 4);
}

TEST(CaseFold, FoldsUnicodeAndKeepsInvalidBytes) {
    // The row of invalid bytes holds a stray \xff, a lead byte cut off by Z, an overlong form, an
    // encoded surrogate and a value past U+10FFFF. They stay as they are while A, Z and Ä around
    // them fold. That row needs the s suffix, as a plain literal would end at the embedded NUL.
    const FoldCase cases[] = {
        {"ABCxyz:\\[]@`", "abcxyz:\\[]@`"},
        {"ÜBERSICHT Übersicht übersicht", "übersicht übersicht übersicht"},
        {"Straße STRASSE", "straße strasse"},
        {"ΣΑΣ Москва İSTANBUL", "σασ москва İstanbul"},  // İ has only a full folding
        {"\u212A\u017F\u1E9E", "ksß"},                   // Kelvin sign, long s, capital sharp s
        {"\u023A", "\u2C65"},                            // folds to a longer sequence
        {"東京", "東京"},
        {"A\xff\xc3Z\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\0Ä"s,
         "a\xff\xc3z\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\0ä"s},
        {"\xc3", "\xc3"},
    };
    for (const FoldCase& c : cases) EXPECT_EQ(caseFolded(c.text), c.folded) << c.text;
}

TEST(CaseFold, KnowsEveryCharacterWhoseFoldingChangesItsLayoutAndHowMuchItGrows) {
    const auto utf8 = [](char32_t cp) {
        // Both halves are computed for any code point but used only above U+FFFF, where UTF-16
        // needs a pair.
        const char16_t units[2] = {static_cast<char16_t>(QChar::highSurrogate(cp)),
                                   static_cast<char16_t>(QChar::lowSurrogate(cp))};
        return QChar::requiresSurrogates(cp)
                   ? QStringView(units, 2).toUtf8().toStdString()
                   : QString(QChar(static_cast<char16_t>(cp))).toStdString();
    };
    // Starts past ASCII and skips the surrogates, which are no characters and have no valid UTF-8
    // form.
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string text = utf8(cp), folded = utf8(QChar::toCaseFolded(cp));
        // Ü to ü takes 2 bytes before and after, so it is even. The Kelvin sign goes from 3 bytes
        // to 1 and U+023A from 2 to 3, so both are uneven.
        const bool even =
            folded.size() == text.size() && static_cast<unsigned char>(folded[0]) >= 0x80;
        ASSERT_EQ(foldKeepsLayout(text), even) << std::hex << static_cast<unsigned>(cp);
        ASSERT_LE(caseFolded(text).size(), mostFoldedSize(text.size()))
            << std::hex << static_cast<unsigned>(cp);
        if (!even) {
            ASSERT_EQ(caseFolded(text), folded);
        }
    }
    // Entry 0 shrinks when folded and entry 2 grows; both are listed by index, the ASCII path
    // between them is not.
    const PathList list = *makePathList({"c:\\\u212Aelvin", "c:\\plain", "c:\\\u023A"});
    EXPECT_EQ(list.unevenFolds(), (std::vector<std::uint32_t>{0, 2}));
}

TEST(PathParts, LastPathPart) {
    // The part begins after the last backslash: a trailing one gives an empty part, and a text
    // without any is its own last part.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"c:\\windows\\system", "system"},
        {"c:\\windows", "windows"},
        {"plain", "plain"},
        {"c:\\a\\", ""},
        {"", ""}};
    for (const auto& [path, last] : cases) EXPECT_EQ(LastPathPart(path), last) << path;
}

TEST(PathParts, SplitTermsAtBarsTrimmingSpacesOnly) {
    using Terms = std::vector<std::string_view>;
    // Empty terms stay, so n bars give n + 1 terms: two bars in a row put an empty one between a
    // and the tabbed b. The lone \xe9 passes through although it is not valid UTF-8.
    const std::pair<std::string_view, Terms> cases[] = {
        {"win", {"win"}},
        {" win | sys ", {"win", "sys"}},
        {"win|", {"win", ""}},
        {"|", {"", ""}},
        {"  ", {""}},
        {"a||\tb ", {"a", "", "\tb"}},
        {"\xe9 | \xc3\xa9", {"\xe9", "\xc3\xa9"}},
    };
    for (const auto& [s, terms] : cases) {
        // The entry put in beforehand shows that SplitTerms appends and does not clear the list.
        Terms list{"before"};
        SplitTerms(s, list);
        Terms expected{"before"};
        expected.insert(expected.end(), terms.begin(), terms.end());
        EXPECT_EQ(list, expected) << s;
    }
}

TEST(PathOrder, SortsIgnoringCaseAndTheSameWithRanks) {
    const auto list = makePathList({"c:\\b", "C:\\a", "c:\\Ä", "c:\\a", "c:\\a b", "c:\\a\\b",
                                    "c:\\A", "d:\\a", "c:\\ä", "c:\\a"});
    std::vector<std::uint32_t> byPath(list->size());
    std::iota(byPath.begin(), byPath.end(), 0u);
    // Both sorts start from the same shuffled indices. c:\a stands at 3 and at 9, so the results
    // agree only if equal paths are put in the same order too.
    std::shuffle(byPath.begin(), byPath.end(), std::mt19937(3));
    std::vector<std::uint32_t> byRank = byPath;
    sortByPath(byPath, *list);
    std::atomic<bool> cancel{false};
    sortByRank(byRank, *rankPaths(*list, cancel));
    EXPECT_EQ(byRank, byPath);
    // A space (0x20) sorts before a backslash (0x5C), so c:\a b precedes c:\a\b; the bytes of ä
    // lie above ASCII, so it follows b.
    Paths sorted;
    for (std::uint32_t i : byPath) sorted.emplace_back(list->path(i));
    // Case is ignored first; equal texts then go by their bytes, upper case first.
    EXPECT_EQ(sorted, (Paths{"C:\\a", "c:\\A", "c:\\a", "c:\\a", "c:\\a b", "c:\\a\\b", "c:\\b",
                             "c:\\Ä", "c:\\ä", "d:\\a"}));
}

}  // namespace

namespace {

// Many entries are sorted by their foldings, made first: the order must stay pathLess's.
TEST(PathOrder, ManyEntriesSortAsFewDo) {
    const std::vector<std::string> pieces = {"a", "A", "ä", "Ä", "\u212A", "k", "K", "\u017F", "s",
                                             "\\", " ", "\xff", std::string(1, '\0'),
                                             // Long shared starts, compared eight bytes at a time
                                             "Program Files\\", "program files (x86)",
                                             std::string(50, 'q'), std::string(50, 'Q')};
    std::string deep;  // a quarter of the paths share a start longer than a round of chunks
    for (int i = 0; i < 60; ++i) deep += "d\\";
    std::mt19937 random(17);
    auto list = std::make_shared<PathList>();
    for (int i = 0; i < 30000; ++i) {
        std::string path = i % 4 == 0 ? "c:\\" + deep : "c:\\";
        for (int n = static_cast<int>(random() % 6); n > 0; --n)
            path += pieces[random() % pieces.size()];
        list->append(path);
    }
    std::vector<std::uint32_t> entries;
    // Steps of one or two leave gaps, so the sort gets only some of the list's indices and must
    // not take a position in entries for a path's index.
    for (std::uint32_t i = 0; i < list->size(); i += 1 + random() % 2) entries.push_back(i);
    entries.insert(entries.end(), entries.begin(), entries.begin() + 500);  // repeats
    std::shuffle(entries.begin(), entries.end(), random);
    std::vector<std::uint32_t> expected = entries;
    // The reference asks pathLess at each comparison. Indices are compared in the end, not texts,
    // so entries with equal paths must land alike as well.
    std::sort(expected.begin(), expected.end(),
              [&](std::uint32_t a, std::uint32_t b) { return pathLess(*list, a, b); });
    sortByPath(entries, *list);
    EXPECT_EQ(entries, expected);
}

}  // namespace
