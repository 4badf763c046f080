// The selection and current row of a list kept across rows the model removes, in any order.
#include <QItemSelectionModel>
#include <QPoint>
#include <QStringListModel>
#include <QTest>

#include "windows/SelectionAcrossRemovals.h"

using namespace zelkor;

namespace {

QStringList numbered(int rows) {
    QStringList out;
    for (int row = 0; row < rows; ++row) out << QString::number(row);
    return out;
}

QList<int> selectedRows(const QItemSelectionModel& selection) {
    QList<int> rows;
    for (const QModelIndex& index : selection.selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

class SelectionAcrossRemovalsTest : public QObject {
    Q_OBJECT

private slots:
    void keepsSurvivors_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<QPoint>>(
            "removals");  // first and last row, numbered as the list stands
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<int>("ranges");
        QTest::newRow("all selected, runs from the top")
            << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << 0
            << QList<QPoint>{{1, 2}, {3, 3}, {5, 6}} << QStringList{"0", "3", "4", "6", "7"}
            << QList<int>{0, 1, 2, 3, 4} << 0 << 1;
        QTest::newRow("runs from the bottom, current removed goes to the next")
            << QList<int>{2, 3, 4, 5, 6, 7} << 4 << QList<QPoint>{{8, 9}, {4, 5}, {0, 0}}
            << QStringList{"1", "2", "3", "6", "7"} << QList<int>{1, 2, 3, 4} << 3 << 1;
        QTest::newRow("runs out of order, current removed last goes to the one before")
            << QList<int>{1, 3, 5, 7, 9} << 9 << QList<QPoint>{{4, 4}, {0, 1}, {5, 6}}
            << QStringList{"2", "3", "5", "6", "7"} << QList<int>{1, 2, 4} << 4 << 2;
        QTest::newRow("nothing selected, a current row")
            << QList<int>{} << 5 << QList<QPoint>{{0, 4}} << QStringList{"5", "6", "7", "8", "9"}
            << QList<int>{} << 0 << 0;
        QTest::newRow("everything removed") << QList<int>{3} << 3 << QList<QPoint>{{0, 9}}
                                            << QStringList{} << QList<int>{} << -1 << 0;
    }
    void keepsSurvivors() {
        QFETCH(QList<int>, selected);
        QFETCH(int, current);
        QFETCH(QList<QPoint>, removals);
        QFETCH(QStringList, remaining);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(int, currentAfter);
        QFETCH(int, ranges);
        QStringListModel model(numbered(10));
        QItemSelectionModel selection(&model);
        for (int row : selected) selection.select(model.index(row), QItemSelectionModel::Select);
        selection.setCurrentIndex(model.index(current), QItemSelectionModel::NoUpdate);

        keepSelectionAcrossRemovals(selection, [&] {
            for (const QPoint& run : removals) model.removeRows(run.x(), run.y() - run.x() + 1);
        });

        QCOMPARE(model.stringList(), remaining);
        QCOMPARE(selectedRows(selection), selectedAfter);
        QCOMPARE(selection.currentIndex().row(), currentAfter);
        QCOMPARE(selection.selection().size(), ranges);
    }

    void resetMeanwhileLosesTheSelection() {
        QStringListModel model(numbered(10));
        QItemSelectionModel selection(&model);
        selection.setCurrentIndex(model.index(2), QItemSelectionModel::Select);
        keepSelectionAcrossRemovals(selection, [&] { model.setStringList(numbered(4)); });
        QVERIFY(!selection.hasSelection());
        QVERIFY(!selection.currentIndex().isValid());
    }
};

QTEST_MAIN(SelectionAcrossRemovalsTest)
#include "test_finddialog_selection.moc"
