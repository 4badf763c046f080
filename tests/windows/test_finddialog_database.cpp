// The results window over the real directory database: a search shows its results, typing
// narrows them through Find, the selection survives both ways the list narrows, and the
// launch gets the path's bytes unchanged.
#include <QApplication>
#include <QPoint>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>

#include "FindDialogHarness.h"
#include "PathListBuilder.h"
#include "SearcherWithFakes.h"
#include "app/DatabaseBridges.h"
#include "database/TextSearch.h"

using namespace zelkor;
using namespace zelkor::test;

namespace {

// The dialog's list is fed by the base's searcher through the results bridge, so the tests drive a
// search with searcher.Find and read what came of it from the model. The constructor body runs
// once all members exist, so the list is set with the dialog already built.
struct DatabaseHarness : SearcherWithFakes {
    explicit DatabaseHarness(std::shared_ptr<PathList> list) {
        searcher.UpdateDriveString();
        searcher.setDirList(std::move(list));
        // launchGetsThePathBytes launches twice from one search, so the results have to outlast
        // the first launch.
        settings.setOn(Option::ClearAfterLaunch, false);
    }
    // The lookup is by type and object name, and its result is dereferenced unchecked: the
    // dialog's list has to keep the name FindBox.
    QListView& findBox() { return *dialog.findChild<QListView*>(QStringLiteral("FindBox")); }
    ResultsModel& model() { return searcher.results(); }

    ResultsBridge results{searcher};
    RecordingOpener opener;
    FakeSearchBar searchBar;
    // Declared last, so it is built after the bridge and the fakes it is given and destroyed
    // before them.
    FindDialog dialog{{results, opener, searchBar, settings, messages, [](int, int) {}}};
};

// `rows` entries c:\N\oe and c:\N\odd: "o" lists them all, narrowing to "od" removes every
// other row.
std::shared_ptr<PathList> alternating(int rows) {
    // Starting at 100000 gives the names equal width, so text order is also row order. Row 0 is
    // c:\100000\oe and row 1 is c:\100001\odd. An even row count makes exactly rows / 2 of them
    // odd.
    auto list = std::make_shared<PathList>();
    for (int i = 0; i < rows; ++i) {
        list->append("c:\\" + std::to_string(100000 + i) + (i % 2 ? "\\odd" : "\\oe"));
    }
    return list;
}

}  // namespace

class FindDialogDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void searchShowsThenTypingNarrows() {
        // The mixed case matters: Windmill and WINDING have to match lower-case typing. Of these
        // entries just the last holds "windi"; Windmill goes on with "m" and windows with "o".
        DatabaseHarness h(makePathList({"c:\\windows", "c:\\windows\\system", "c:\\Windmill",
                                        "c:\\twin", "c:\\games\\WINDING road"}));
        h.searchBar.text = QStringLiteral("win");
        // Find asks the fake windows to show the results, which is merely recorded, so each test
        // calls the dialog's showResults itself.
        h.searcher.Find(h.searchBar.text, 0);
        QCOMPARE(h.windows.calls, QStringList{QStringLiteral("showResults")});
        h.dialog.showResults();
        // Keys pressed in the list extend the search bar's text, "win" to "wind" to "windi", so
        // that text has to be set before the first key.
        QTest::keyClick(&h.findBox(), Qt::Key_D);
        QTest::keyClick(&h.findBox(), Qt::Key_I);
        QCOMPARE(h.searchBar.text, QStringLiteral("windi"));
        QCOMPARE(h.model().rowCount(), 1);
        QCOMPARE(h.model().pathAt(0), QByteArray("c:\\games\\WINDING road"));
    }

    // Shown ahead of a search, the window takes the entries found after and selects the first
    // of them, whatever the entries before it showed and had selected.
    void shownAheadSelectsTheFirstEntryFound() {
        DatabaseHarness h(makePathList({"c:\\windows", "c:\\games", "c:\\twin"}));
        h.searcher.Find(QStringLiteral("win"), 0);
        h.dialog.showResults();
        // The second row is made current, so a selection left over from this search could not pass
        // for the first row expected below.
        h.findBox().setCurrentIndex(h.model().index(1, 0));
        h.dialog.hide();
        QCOMPARE(h.windows.onTheWayAt, 0);

        // The window has to be up before the second Find: the results then change under a visible
        // list that still has its old current row.
        h.dialog.showAhead();
        QVERIFY(h.dialog.isVisible());
        h.searcher.Find(QStringLiteral("games"), 0);
        h.dialog.showResults();
        QListView& list = h.findBox();
        // Focus arrives through the event loop, so it is waited for rather than compared at once.
        QTRY_COMPARE(QApplication::focusWidget(), &list);
        QCOMPARE(h.model().rowCount(), 1);
        QCOMPARE(list.currentIndex(), h.model().index(0, 0));
        // Qt keeps the current row and the selected rows apart, so both are checked.
        QCOMPARE(list.selectionModel()->selectedRows(), QModelIndexList{h.model().index(0, 0)});
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(h.opener.opened, QList<QByteArray>{"c:\\games"});
    }

    // Every other row goes: few runs, and many.
    void narrowingKeepsTheSelection_data() {
        QTest::addColumn<int>("rows");
        // No two removed rows touch, so each is a run of its own: 40 rows lose 20 runs, 4000 rows
        // lose 2000.
        QTest::newRow("few runs") << 40;
        QTest::newRow("many runs") << 4000;
    }
    void narrowingKeepsTheSelection() {
        QFETCH(int, rows);
        DatabaseHarness h(alternating(rows));
        h.searchBar.text = QStringLiteral("o");
        h.searcher.Find(h.searchBar.text, 0);
        h.dialog.showResults();
        QCOMPARE(h.model().rowCount(), rows);
        h.dialog.Select_All();
        QTest::keyClick(&h.findBox(), Qt::Key_D);  // "od": the odd rows
        QCOMPARE(h.model().rowCount(), rows / 2);
        const QItemSelection selection = h.findBox().selectionModel()->selection();
        // The odd rows become neighbours once the even ones go, so they have to end up as one
        // range and not one range per row.
        QCOMPARE(selection.size(), 1);
        QCOMPARE(selection.front().height(), rows / 2);
        // Row 0, c:\100000\oe, is gone and nothing stands before it, so the current row is the
        // first survivor.
        QCOMPARE(h.findBox().currentIndex().data().toString(), QStringLiteral("c:\\100001\\odd"));
    }

    // A scattered selection and the current row, through few runs removed and through the
    // many runs that reset the model instead: exactly the selected rows that stay are still
    // selected, and the current row stays, or goes to the row before it, in view.
    void narrowingKeepsExactlyTheSurvivors_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("reset");
        // Odd rows end in "abc" and stay, even rows go. Current row 7 therefore stays and 8 falls
        // back to 7; in the long list 15001 stays and 15002 falls back to 15001.
        QTest::newRow("few runs, current stays") << 40 << 7 << false;
        QTest::newRow("few runs, current goes") << 40 << 8 << false;
        QTest::newRow("many runs, current stays") << 20000 << 15001 << true;
        QTest::newRow("many runs, current goes") << 20000 << 15002 << true;
    }
    void narrowingKeepsExactlyTheSurvivors() {
        QFETCH(int, rows);
        QFETCH(int, current);
        QFETCH(bool, reset);
        auto list = std::make_shared<PathList>();
        for (int i = 0; i < rows; ++i)
            list->append("c:\\" + std::to_string(100000 + i) + (i % 2 ? "\\abc" : "\\ab"));
        DatabaseHarness h(list);
        h.searchBar.text = QStringLiteral("ab");
        h.searcher.Find(h.searchBar.text, 0);
        h.dialog.showResults();
        QCOMPARE(h.model().rowCount(), rows);
        QItemSelectionModel& selection = *h.findBox().selectionModel();
        // First and last row of each span, both included. With 40 rows the survivors are 1, 3, 7,
        // 11, 21, 23, 25, 27, 29 and 39: spans cut at their ends, a single row and the end of the
        // list are all covered.
        const QList<QPoint> spans = {{0, 3}, {7, 7}, {10, 12}, {21, 30}, {rows - 2, rows - 1}};
        QItemSelection selected;
        for (const QPoint& span : spans)
            selected.select(h.model().index(span.x()), h.model().index(span.y()));
        selection.select(selected, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current row without touching the selection just made.
        selection.setCurrentIndex(h.model().index(current), QItemSelectionModel::NoUpdate);
        const auto stays = [&](int row) { return h.model().pathAt(row).endsWith("abc"); };
        // Collected as paths and before the key press, because narrowing renumbers the rows: row 7
        // becomes row 3.
        QList<QByteArray> expected;
        for (const QModelIndex& index : selection.selectedRows())
            if (stays(index.row()))
                expected << h.model().pathAt(index.row());
        int currentStays = current;
        while (!stays(currentStays)) --currentStays;
        const QByteArray expectedCurrent = h.model().pathAt(currentStays);
        const bool promptBefore = h.dialog.findDosPromptVisible();
        // Connected after the first search, so the counters see just the narrowing.
        int resets = 0, removals = 0;
        connect(&h.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
        connect(&h.model(), &QAbstractItemModel::rowsRemoved, [&] { ++removals; });

        QTest::keyClick(&h.findBox(), Qt::Key_C);  // "abc"

        QCOMPARE(resets > 0, reset);
        QCOMPARE(removals > 0, !reset);
        QCOMPARE(h.model().rowCount(), rows / 2);
        QList<QByteArray> after;
        for (const QModelIndex& index : selection.selectedRows())
            after << h.model().pathAt(index.row());
        // selectedRows follows the order of the selection's ranges, which need not be row order,
        // so both lists are sorted before they are compared.
        std::sort(expected.begin(), expected.end());
        std::sort(after.begin(), after.end());
        QCOMPARE(after, expected);
        QCOMPARE(h.model().pathAt(selection.currentIndex().row()), expectedCurrent);
        QCOMPARE(h.dialog.findDosPromptVisible(), promptBefore);
        // Row 15001 becomes row 7500, far below the first screenful, so a list left at its top
        // after the reset would fail here.
        QVERIFY(h.findBox().viewport()->rect().intersects(
            h.findBox().visualRect(selection.currentIndex())));
    }

    void launchGetsThePathBytes() {
        // Neither byte is valid UTF-8 where it stands, so decoding the path as UTF-8 and encoding
        // it again would not give these bytes back.
        const std::string odd = "c:\\caf\xe9\\x\xff";  // not UTF-8
        DatabaseHarness h(makePathList({odd}));
        h.searcher.Find(QStringLiteral("x"), 0);
        h.dialog.showResults();
        // DirSelect(1) ends in the opener's opened list and DirSelect(2) in its prompts, so both
        // ways out are checked for the same bytes.
        h.dialog.DirSelect(1);
        h.dialog.DirSelect(2);
        const QByteArray expected(odd.data(), qsizetype(odd.size()));
        QCOMPARE(h.opener.opened, QList<QByteArray>{expected});
        QCOMPARE(h.opener.prompts, QList<QByteArray>{expected});
    }
};

QTEST_MAIN(FindDialogDatabaseTest)
#include "test_finddialog_database.moc"
