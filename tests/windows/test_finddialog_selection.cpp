// The selection and current row of a list kept across runs of rows the model removes, in any
// order.
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QPoint>
#include <QRandomGenerator>
#include <QTest>

#include "windows/SelectionAcrossRemovals.h"

using namespace zelkor;

namespace {

// Rows "0" to "9".
class ListModel : public QAbstractListModel {
public:
    ListModel() {
        for (int row = 0; row < 10; ++row) rows << QString::number(row);
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A flat list: the rows themselves have no children, so a valid parent has to give 0.
        return parent.isValid() ? 0 : int(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(rows.at(index.row())) : QVariant();
    }
    // Both ends are included and numbered as the list stands now: removeRun(1, 2) takes two rows.
    // The change has to lie between the begin and end calls, which let an attached selection model
    // adjust its indexes.
    void removeRun(int first, int last) {
        beginRemoveRows({}, first, last);
        rows.remove(first, last - first + 1);
        endRemoveRows();
    }
    // A reset tells attached selection models that no old index holds any more, so they drop their
    // selection and current row, even where the new list has as many rows.
    void reset(const QStringList& list) {
        beginResetModel();
        rows = list;
        endResetModel();
    }

    QStringList rows;
};

QStringList numbered(int rows) {
    QStringList out;
    for (int row = 0; row < rows; ++row) out << QString::number(row);
    return out;
}

// Sorted, because selectedRows goes range by range and the ranges need not be in row order.
QList<int> selectedRows(const QItemSelectionModel& selection) {
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

// The removals are checked three ways: against a table worked out by hand, against Qt's own
// handling on random input, and with a reset in place of removals.
class SelectionAcrossRemovalsTest : public QObject {
    Q_OBJECT

private slots:
    void keepsSurvivors_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        // First and last row of each run, numbered as the list stands when it goes.
        QTest::addColumn<QList<QPoint>>("removals");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<int>("ranges");
        // The arguments stand in the order of the columns above, since newRow takes its values by
        // position.
        const auto row = [](const char* name, QList<int> selected, int current,
                            QList<QPoint> removals, QStringList remaining, QList<int> selectedAfter,
                            int currentAfter, int ranges) {
            QTest::newRow(name) << selected << current << removals << remaining << selectedAfter
                                << currentAfter << ranges;
        };
        // The first run takes 1 and 2, leaving 0 3 4 5 6 7 8 9; row 3 is then "5", and rows 5 and
        // 6 are then "8" and "9".
        row("all selected, runs from the top", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0,
            {{1, 2}, {3, 3}, {5, 6}}, {"0", "3", "4", "6", "7"}, {0, 1, 2, 3, 4}, 0, 1);
        row("runs from the bottom, current removed goes to the one before", {2, 3, 4, 5, 6, 7}, 4,
            {{8, 9}, {4, 5}, {0, 0}}, {"1", "2", "3", "6", "7"}, {1, 2, 3, 4}, 2, 1);
        // After "4", "0" and "1" are gone, rows 5 and 6 are "8" and "9". The current "9" goes to
        // "7", now row 4. Selected "3" and "5" touch while "7" stands apart, hence two ranges.
        row("runs out of order, current removed last goes to the one before", {1, 3, 5, 7, 9}, 9,
            {{4, 4}, {0, 1}, {5, 6}}, {"2", "3", "5", "6", "7"}, {1, 2, 4}, 4, 2);
        // With "2" and then "6" gone, rows 1 to 3 are "1", "3" and "4", a run that spans the gap
        // left by "2". The current "4" falls back to "0".
        row("a run across rows removed before", {0, 1, 3, 4, 5, 9}, 4, {{2, 2}, {5, 5}, {1, 3}},
            {"0", "5", "7", "8", "9"}, {0, 1, 4}, 0, 2);
        row("nothing selected, a current row", {}, 5, {{0, 4}}, {"5", "6", "7", "8", "9"}, {}, 0,
            0);
        // An invalid index has row -1, which is what an empty list must leave as current.
        row("everything removed", {3}, 3, {{0, 9}}, {}, {}, -1, 0);
    }
    void keepsSurvivors() {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(QList<QPoint>, removals);
        QFETCH(QStringList, remaining);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(int, currentAfter);
        QFETCH(int, ranges);
        ListModel model;
        QItemSelectionModel selection(&model);
        for (int row : selected) selection.select(model.index(row), QItemSelectionModel::Select);
        // NoUpdate, so the current row is not selected by being made current; the case with
        // nothing selected depends on it.
        selection.setCurrentIndex(model.index(current), QItemSelectionModel::NoUpdate);

        // The removals have to happen inside the callback, so that the selection can be taken
        // before them and put back after.
        keepSelectionAcrossRemovals(selection, [&] {
            for (const QPoint& run : removals) model.removeRun(run.x(), run.y());
            return std::vector<std::uint8_t>{};
        });

        // Checked first, so a slip in the table's runs shows up here and not as a wrong selection.
        QCOMPARE(model.rows, remaining);
        QCOMPARE(selectedRows(selection), selectedAfter);
        QCOMPARE(selection.currentIndex().row(), currentAfter);
        QCOMPARE(selection.selection().size(), ranges);
    }

    // Against the item selection model's own handling, which is exact but slow: random
    // selections, random runs removed in random order.
    void matchesTheSelectionModel() {
        // A fixed seed gives the same trials on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int trial = 0; trial < 300; ++trial) {
            ListModel kept, plain;
            QItemSelectionModel keptSelection(&kept), plainSelection(&plain);
            // bounded(4) gives 0 to 3, so one to four spans are selected; they may overlap.
            for (int span = random.bounded(4); span >= 0; --span) {
                // The last row is drawn from first to 9: with first 7, bounded(3) adds 0 to 2.
                const int first = random.bounded(10), last = first + random.bounded(10 - first);
                for (QItemSelectionModel* selection : {&keptSelection, &plainSelection}) {
                    const QAbstractItemModel& model = *selection->model();
                    selection->select(QItemSelection(model.index(first, 0), model.index(last, 0)),
                                      QItemSelectionModel::Select);
                }
            }
            const int current = random.bounded(10);
            for (QItemSelectionModel* selection : {&keptSelection, &plainSelection}) {
                selection->setCurrentIndex(selection->model()->index(current, 0),
                                           QItemSelectionModel::NoUpdate);
            }
            QList<QPoint> runs;
            // One to three runs, fewer if the list runs empty. The variable left follows the
            // shrinking list, so each run fits the rows there at its turn: after rows 2 to 5 go, 6
            // are left and the next run starts at 0 to 5.
            for (int left = 10, n = random.bounded(1, 4); n > 0 && left > 0; --n) {
                const int first = random.bounded(left), last = first + random.bounded(left - first);
                runs << QPoint(first, last);
                left -= last - first + 1;
            }
            keepSelectionAcrossRemovals(keptSelection, [&] {
                for (const QPoint& run : runs) kept.removeRun(run.x(), run.y());
                return std::vector<std::uint8_t>{};
            });
            // The same runs in the same order, with just Qt's own updating of the selection, give
            // the result to match.
            for (const QPoint& run : runs) plain.removeRun(run.x(), run.y());
            QCOMPARE(selectedRows(keptSelection), selectedRows(plainSelection));
            QCOMPARE(keptSelection.currentIndex().row(), plainSelection.currentIndex().row());
        }
    }

    void resetMeanwhileLosesTheSelection() {
        ListModel model;
        QItemSelectionModel selection(&model);
        // Select makes row 2 both current and selected, so there is one of each to lose.
        selection.setCurrentIndex(model.index(2), QItemSelectionModel::Select);
        keepSelectionAcrossRemovals(selection, [&] {
            // The new list has a row 2 as well, so restoring by row number would succeed here and
            // fail the checks below.
            model.reset(numbered(4));
            return std::vector<std::uint8_t>{};
        });
        QVERIFY(!selection.hasSelection());
        QVERIFY(!selection.currentIndex().isValid());
    }
};

QTEST_MAIN(SelectionAcrossRemovalsTest)
#include "test_finddialog_selection.moc"
