/*
 * Drives a selection history through tables of calls and checks the returned text and the cursor
 * after every step. The cursor is the 1-based position of the entry last stepped to, and 0 before
 * the first step. NextItem walks from the oldest entry to the newest, PrevItem walks back, and Add
 * appends at the end without moving the cursor. Because a step starts from the cursor the previous
 * one left, the order of the steps in a case is part of what is tested.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "windows/SelectionHistory.h"

// Readable failure output for the entries.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace zelkor {
namespace {

// One call on the history: Add(text), NextItem(), PrevItem() or Item(position), with the
// result it must give and the cursor it must leave.
struct Step {
    enum Kind { Add, Next, Prev, Item } kind;
    QString text;  // the argument of Add, else the expected result
    // Checked after the call, also for Add and Item, which must leave it where it was.
    std::size_t cursor;
    // The default lets the other kinds leave it out. In an Item step it comes last, so {Item, b,
    // 1, 2} reads entry 2 with the cursor staying on 1.
    std::size_t position = 0;  // for Item
};

struct HistoryCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    std::string name;
    std::vector<Step> steps;
    std::vector<QString> entries;  // at the end
};

class HistoryTable : public testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryTable, StepsGiveResultsAndCursor) {
    SelectionHistory history;
    int n = 0;
    for (const Step& step : GetParam().steps) {
        // EXPECT failures do not end the loop, so the trace tells which step of the case each one
        // belongs to.
        SCOPED_TRACE("step " + std::to_string(++n));
        switch (step.kind) {
            case Step::Add:
                // Add hands back the text it was given, repeated and empty strings included.
                EXPECT_EQ(history.Add(step.text), step.text);
                break;
            case Step::Next:
                EXPECT_EQ(history.NextItem(), step.text);
                break;
            case Step::Prev:
                EXPECT_EQ(history.PrevItem(), step.text);
                break;
            case Step::Item:
                EXPECT_EQ(history.Item(step.position), step.text);
                break;
        }
        EXPECT_EQ(history.Cursor(), step.cursor);
    }
    // Compared once at the end, which also shows that stepping and reading removed nothing.
    EXPECT_EQ(history.Entries(), GetParam().entries);
}

// The default-constructed QString stands for "no entry". It compares equal to an empty string, so
// a stored empty entry and running off the end look alike in the result and differ by the cursor
// alone.
const QString a = "a", b = "b", c = "c", d = "d", none;

// Stepping past the newest entry gives an empty text but leaves the cursor on it: with a, b, c and
// the cursor on 3, the next PrevItem gives b, not c. At the old end PrevItem stays on entry 1 and
// repeats it, while from cursor 0 it gives an empty text and stays at 0. An entry added in
// mid-walk is reached after the older ones: d, added at cursor 1, comes after b and c.
INSTANTIATE_TEST_SUITE_P(
    SelectionHistory, HistoryTable,
    testing::Values(HistoryCase{"ForwardFromOldestBackStopsOnOldest",
                                {{Step::Add, a, 0},
                                 {Step::Add, b, 0},
                                 {Step::Add, c, 0},
                                 {Step::Next, a, 1},
                                 {Step::Next, b, 2},
                                 {Step::Next, c, 3},
                                 {Step::Next, none, 3},
                                 {Step::Prev, b, 2},
                                 {Step::Prev, a, 1},
                                 {Step::Prev, a, 1}},
                                {a, b, c}},
                    HistoryCase{
                        "EmptyHistoryGivesEmptyBothWays",
                        {{Step::Next, none, 0}, {Step::Prev, none, 0}, {Step::Next, none, 0}},
                        {}},
                    HistoryCase{"PrevBeforeAnyNextIsEmpty",
                                {{Step::Add, a, 0},
                                 {Step::Add, b, 0},
                                 {Step::Prev, none, 0},
                                 {Step::Prev, none, 0},
                                 {Step::Next, a, 1}},
                                {a, b}},
                    HistoryCase{"AddedEntriesComeBehindTheCursor",
                                {{Step::Add, a, 0},
                                 {Step::Add, b, 0},
                                 {Step::Add, c, 0},
                                 {Step::Next, a, 1},
                                 {Step::Add, d, 1},
                                 {Step::Next, b, 2},
                                 {Step::Next, c, 3},
                                 {Step::Next, d, 4},
                                 {Step::Next, none, 4},
                                 {Step::Prev, c, 3}},
                                {a, b, c, d}},
                    HistoryCase{"RepeatsAndEmptyStringsAreStored",
                                {{Step::Add, a, 0},
                                 {Step::Add, a, 0},
                                 {Step::Add, none, 0},
                                 {Step::Next, a, 1},
                                 {Step::Next, a, 2},
                                 {Step::Next, none, 3},
                                 {Step::Prev, a, 2}},
                                {a, a, none}},
                    HistoryCase{"ItemReadsWithoutMovingAndIsEmptyOutOfRange",
                                {{Step::Add, a, 0},
                                 {Step::Add, b, 0},
                                 {Step::Next, a, 1},
                                 {Step::Item, b, 1, 2},
                                 {Step::Item, a, 1, 1},
                                 {Step::Item, none, 1, 0},
                                 {Step::Item, none, 1, 3}},
                                {a, b}}),
    [](const testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

// No 16-bit limit: the cursor steps past position 32,767 like anywhere else.
TEST(SelectionHistory, CursorGoesBeyondSixteenBits) {
    SelectionHistory history;
    const std::size_t count = 40000;
    // Counting from 1 makes the text of an entry equal to its position, so a wrong step shows in
    // the text.
    for (std::size_t i = 1; i <= count; ++i) history.Add(QString::number(i));
    // ASSERT ends the test at the first wrong entry instead of reporting thousands that follow
    // from it.
    for (std::size_t i = 1; i <= count; ++i) ASSERT_EQ(history.NextItem(), QString::number(i));
    EXPECT_EQ(history.Cursor(), count);
    EXPECT_EQ(history.NextItem(), QString());
    // The failed step before it left the cursor on 40000, so one step back gives 39999.
    EXPECT_EQ(history.PrevItem(), QString::number(count - 1));
}

}  // namespace
}  // namespace zelkor
