#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "CoreApplication.h"
#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "database/DataFile.h"

using namespace zelkor;
using namespace zelkor::test;
using Paths = std::vector<std::string>;

namespace {

struct TypedSearchTest : ::testing::Test, SearcherWithFakes {
    TypedSearchTest() {
        coreApplication();  // the typed search answers through the event loop
        settings.setOn(Option::StrictMatch, false);
        drives.roots = {{'c', "/"}, {'d', "/home"}};
        searcher.UpdateDriveString();
        auto list = makePathList({
            "c:\\bands",
            "c:\\bands\\rehearsal",
            "c:\\old\\bandstand",
            "d:\\husband",
            "c:\\Übersicht",
            "e:\\absent\\bands",
        });
        // Results that are a small part of the list are narrowed, not searched for anew.
        for (int i = 0; i < 100; ++i) list->append("d:\\filler\\" + std::to_string(i));
        searcher.setDirList(list);
    }

    // Runs events until the windows are asked for something, for at most `ms` milliseconds,
    // and a little longer, for anything that might follow.
    void settle(int ms = 2000) {
        const qsizetype before = windows.calls.size();
        eventsUntil([&] { return windows.calls.size() > before; }, ms);
        eventsUntil([] { return false; }, 50);
    }

    void type(const QString& text) {
        searcher.FindAsTyped(text);
        settle();
    }

    Paths shown() {
        Paths rows;
        for (int row = 0; row < searcher.results().rowCount(); ++row)
            rows.emplace_back(searcher.results().pathView(row));
        return rows;
    }
};

// Letter by letter: each text shows its results without a message, the window kept shown; a
// text that finds nothing shows it empty; an empty text hides it.
TEST_F(TypedSearchTest, EachTextShowsItsResultsAndAnEmptyOneHidesThem) {
    const struct {
        const char* text;
        Paths rows;
    } steps[] = {
        {"b",
         {"c:\\bands", "c:\\bands\\rehearsal", "c:\\old\\bandstand", "c:\\Übersicht",
          "d:\\husband"}},
        {"ba", {"c:\\bands", "c:\\bands\\rehearsal", "c:\\old\\bandstand", "d:\\husband"}},
        {"bands", {"c:\\bands", "c:\\bands\\rehearsal", "c:\\old\\bandstand"}},
        {"bandsx", {}},
        {"bands", {"c:\\bands", "c:\\bands\\rehearsal", "c:\\old\\bandstand"}},
        {"ÜBER", {"c:\\Übersicht"}},
        {"übersicht", {"c:\\Übersicht"}},
        {"band|über",
         {"c:\\bands", "c:\\bands\\rehearsal", "c:\\old\\bandstand", "c:\\Übersicht",
          "d:\\husband"}},
    };
    for (const auto& step : steps) {
        windows.calls.clear();
        type(QString::fromUtf8(step.text));
        EXPECT_EQ(windows.calls, QStringList{"showTypedResults"}) << step.text;
        EXPECT_EQ(shown(), step.rows) << step.text;
    }
    EXPECT_TRUE(messages.shown.empty());

    windows.calls.clear();
    searcher.FindAsTyped(QString());
    EXPECT_EQ(windows.calls, QStringList{"hideResults"});
}

// Keys typed faster than the searches answer: only the newest text's results ever show, and a
// text changed otherwise shows none of those asked for before.
TEST_F(TypedSearchTest, OnlyTheNewestTextsResultsShow) {
    for (const char* text : {"b", "ba", "ban", "band", "bandst"}) searcher.FindAsTyped(text);
    settle();
    EXPECT_EQ(windows.calls, QStringList{"showTypedResults"});
    EXPECT_EQ(shown(), Paths{"c:\\old\\bandstand"});

    windows.calls.clear();
    searcher.FindAsTyped("husb");
    searcher.dropTypedSearch();
    settle(300);
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_EQ(shown(), Paths{"c:\\old\\bandstand"});
}

// A text that holds the last one searches only its results, which must then be exactly what
// they were found for: after type-ahead narrowed them by last part, the whole list is searched.
TEST_F(TypedSearchTest, NarrowsOnlyResultsOfTheTermTheyWereFoundFor) {
    type("band");
    type("bands");
    EXPECT_EQ(shown(), (Paths{"c:\\bands", "c:\\bands\\rehearsal", "c:\\old\\bandstand"}));

    searcher.Find("bands", 1);  // type-ahead: last parts only
    EXPECT_EQ(shown(), (Paths{"c:\\bands", "c:\\old\\bandstand"}));
    type("bands\\");
    EXPECT_EQ(shown(), Paths{"c:\\bands\\rehearsal"});

    settings.setOn(Option::StrictMatch, true);
    type("bands\\r");  // no last part holds a backslash
    EXPECT_EQ(shown(), Paths{});
    type("stand");
    EXPECT_EQ(shown(), Paths{"c:\\old\\bandstand"});
    type("standx");
    EXPECT_EQ(shown(), Paths{});
}

// Enter on the results found while typing shows them with the focus in them, or "Not found";
// on a text whose results are not in yet, it searches anew.
TEST_F(TypedSearchTest, EnterShowsTheTypedResultsOrSearches) {
    type("husb");
    windows.calls.clear();
    searcher.FindTyped("husb");
    EXPECT_EQ(windows.calls, QStringList{"showResults"});

    type("husbx");
    windows.calls.clear();
    searcher.FindTyped("husbx");
    EXPECT_EQ(messages.texts(), QStringList{"Not found"});
    EXPECT_EQ(windows.calls, QStringList{"focusSearchString"});

    searcher.FindAsTyped("rehe");
    windows.calls.clear();
    searcher.FindTyped("rehe");
    settle(300);
    EXPECT_EQ(windows.calls, QStringList{"showResults"});
    EXPECT_EQ(shown(), Paths{"c:\\bands\\rehearsal"});
}

// A text typed while the list loads is answered once it is in, the newest of them only.
TEST_F(TypedSearchTest, ATextTypedWhileTheListLoadsIsAnsweredOnceItIsIn) {
    QTemporaryDir folder;
    const QString dataFile = folder.filePath(QStringLiteral("dir.dat"));
    ASSERT_FALSE(writeDataFile(dataFile, *makePathList({"c:\\quokka", "c:\\quoll"})));
    searcher.setDatafile(dataFile);
    searcher.LoadDataInBackground();
    searcher.FindAsTyped("quo");
    searcher.FindAsTyped("quok");
    ASSERT_TRUE(searcher.loading());  // until the load's word arrives between events
    settle();
    EXPECT_EQ(windows.calls, QStringList{"showTypedResults"});
    EXPECT_EQ(shown(), Paths{"c:\\quokka"});
}

}  // namespace
