/*
 * Checks how a results model turns entry numbers into rows and how narrowing takes rows away
 * again. The helpers build a shared path list and its entry numbers, the model gets both through
 * setEntries, and keepLastPartsContaining then drops the rows whose last path part lacks the text.
 * Listeners connected to the Qt signals record whether rows went run by run or in one reset, since
 * views and persistent indexes depend on that difference. They are connected after the list is set
 * where the count is to cover the narrowing alone.
 */
#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <cstdint>
#include <string>
#include <vector>

#include "PathListBuilder.h"
#include "database/ResultsModel.h"

using namespace zelkor;
using namespace zelkor::test;
using Paths = std::vector<std::string>;

namespace {

Paths rowsOf(const ResultsModel& model) {
    Paths out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.push_back(model.data(model.index(row)).toString().toStdString());
    return out;
}

// Every row of a list of `n` paths "c:\k<i>\<name>", where the names alternate between ones
// that hold "x" and ones that do not, in runs of `run` rows.
std::shared_ptr<PathList> alternating(int n, int run) {
    // The folder names hold an "x" in both kinds of path, so a match against the whole path would
    // keep every row. With n = 10 and run = 2, row 3 gives 3 / 2 = 1, which is odd, hence
    // "c:\x3\keep X".
    auto list = std::make_shared<PathList>();
    for (int i = 0; i < n; ++i)
        list->append("c:\\x" + std::to_string(i) + ((i / run) % 2 ? "\\keep X" : "\\drop"));
    return list;
}

std::vector<std::uint32_t> allOf(const PathList& list) {
    std::vector<std::uint32_t> out(list.size());
    for (std::uint32_t i = 0; i < out.size(); ++i) out[i] = i;
    return out;
}

TEST(ResultsModel, ShowsTheEntriesOfOneSearchInOneReset) {
    ResultsModel model;
    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    auto list = makePathList({"c:\\a", "c:\\Übersicht", "c:\\b"});
    // Entries are positions in the list, shown in the order given and with repeats kept: 1, 0, 0
    // gives the second path once and the first one twice.
    model.setEntries(list, {1, 0, 0});
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(rowsOf(model), (Paths{"c:\\Übersicht", "c:\\a", "c:\\a"}));
    EXPECT_EQ(model.pathAt(0), QByteArray("c:\\Übersicht"));
    EXPECT_EQ(model.entryAt(1), 0u);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(ResultsModel, NarrowingRemovesRunsHighestFirst) {
    ResultsModel model;
    auto list = alternating(10, 2);  // rows 0-1 drop, 2-3 keep, 4-5 drop, 6-7 keep, 8-9 drop
    model.setEntries(list, allOf(*list));
    QPersistentModelIndex kept(model.index(3));
    std::vector<std::pair<int, int>> removed;
    std::vector<Paths> afterEach;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [&](const QModelIndex&, int a, int b) {
                         removed.emplace_back(a, b);
                         // The rows are read inside the signal, so the model must already be
                         // consistent after each single removal, not just at the end.
                         afterEach.push_back(rowsOf(model));
                     });

    model.keepLastPartsContaining("x");
    // Going from the highest run down leaves the numbers of the lower rows unchanged, so the
    // reported ranges are those of the list before narrowing.
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{8, 9}, {4, 5}, {0, 1}}));
    const Paths k = {"c:\\x2\\keep X", "c:\\x3\\keep X", "c:\\x6\\keep X", "c:\\x7\\keep X"};
    ASSERT_EQ(afterEach.size(), 3u);
    EXPECT_EQ(afterEach[0], (Paths{"c:\\x0\\drop", "c:\\x1\\drop", k[0], k[1], "c:\\x4\\drop",
                                   "c:\\x5\\drop", k[2], k[3]}));
    EXPECT_EQ(afterEach[1], (Paths{"c:\\x0\\drop", "c:\\x1\\drop", k[0], k[1], k[2], k[3]}));
    EXPECT_EQ(afterEach[2], k);
    // Of the three removed runs just 0-1 lay above row 3, so the persistent index moves up by two.
    EXPECT_EQ(kept.row(), 1);
}

TEST(ResultsModel, NarrowingManyRunsKeepsPersistentRows) {
    ResultsModel model(nullptr, SIZE_MAX);  // removes the runs however many
    // An odd count makes the last row a dropped one: rows 0 to 100000 hold 50001 even rows that
    // go, each a run of its own, and 50000 odd rows that stay.
    const int n = 100001;
    auto list = alternating(n, 1);  // every other row goes
    model.setEntries(list, allOf(*list));
    QPersistentModelIndex keptRow(model.index(n - 2));
    QPersistentModelIndex droppedRow(model.index(n - 1));
    int removals = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });

    model.keepLastPartsContaining("KEEP");
    EXPECT_EQ(removals, n / 2 + 1);
    EXPECT_EQ(model.rowCount(), n / 2);
    EXPECT_EQ(keptRow.row(), n / 2 - 1);
    EXPECT_EQ(keptRow.data().toString().toStdString(),
              "c:\\x" + std::to_string(n - 2) + "\\keep X");
    EXPECT_FALSE(droppedRow.isValid());
}

TEST(ResultsModel, NarrowingVeryManyRunsResetsOnceAndTellsWhichRowsStayed) {
    ResultsModel model;
    // The even rows 0 to n - 1 go, which makes kResetAtRuns + 1 separate runs, enough for the
    // model to reset instead of removing them one by one.
    const int n = 2 * int(ResultsModel::kResetAtRuns) + 1;
    auto list = alternating(n, 1);  // every other row goes
    model.setEntries(list, allOf(*list));
    int resets = 0, removals = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [&] { ++removals; });

    model.keepLastPartsContaining("KEEP");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(removals, 0);
    ASSERT_EQ(model.rowCount(), n / 2);
    EXPECT_EQ(model.pathAt(n / 2 - 1).toStdString(), "c:\\x" + std::to_string(n - 2) + "\\keep X");
    // A reset tells listeners nothing about single rows, so the model hands out one byte per
    // former row, 1 where it stayed. Taking the bytes empties them, so a second call gets nothing.
    std::vector<std::uint8_t> stayed(n);
    for (int row = 0; row < n; ++row) stayed[row] = row % 2;
    EXPECT_EQ(model.takeRowsKeptByReset(), stayed);
    EXPECT_TRUE(model.takeRowsKeptByReset().empty());

    model.keepLastPartsContaining("x1");  // in no last part: one run removed, nothing to tell
    EXPECT_EQ(resets, 1);
    EXPECT_GT(removals, 0);
    EXPECT_TRUE(model.takeRowsKeptByReset().empty());
}

TEST(ResultsModel, NarrowingToNothingAndToEverything) {
    ResultsModel model;
    // Rows 0-2 are drops and 3-5 keeps. Each narrowing below works on what the one before left, so
    // the order of the calls matters.
    auto list = alternating(6, 3);
    model.setEntries(list, allOf(*list));
    model.keepLastPartsContaining("e");  // only "keep X" holds it
    EXPECT_EQ(rowsOf(model), (Paths{"c:\\x3\\keep X", "c:\\x4\\keep X", "c:\\x5\\keep X"}));
    model.keepLastPartsContaining("k");
    EXPECT_EQ(model.rowCount(), 3);
    model.keepLastPartsContaining("x3");  // not in any last part
    EXPECT_EQ(model.rowCount(), 0);
}

}  // namespace
