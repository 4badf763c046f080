// The selection and current row of a list kept across rows the model removes: in runs in any
// order, or in one layout change.
#include <QAbstractListModel>
#include <QItemSelectionModel>
#include <QPoint>
#include <QTest>

#include "windows/SelectionAcrossRemovals.h"

using namespace zelkor;

namespace {

// Rows "0" to "9". Removes runs one by one, or all at once in a layout change that moves the
// persistent indexes of the rows that stay, as a model does for very many runs.
class ListModel : public QAbstractListModel {
public:
    ListModel() {
        for (int row = 0; row < 10; ++row) rows << QString::number(row);
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(rows.at(index.row())) : QVariant();
    }
    void removeRun(int first, int last) {
        beginRemoveRows({}, first, last);
        rows.remove(first, last - first + 1);
        endRemoveRows();
    }
    // Keeps the rows named in `kept`, in the order given.
    void relayout(const QStringList& kept) {
        emit layoutAboutToBeChanged();
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        for (const QModelIndex& index : from) {
            const qsizetype row = kept.indexOf(rows.at(index.row()));
            to << (row < 0 ? QModelIndex() : createIndex(int(row), 0));
        }
        rows = kept;
        changePersistentIndexList(from, to);
        emit layoutChanged();
    }
    void reset(const QStringList& list) {
        beginResetModel();
        rows = list;
        endResetModel();
    }
    quint64 key(int row) const { return qHash(rows.at(row)); }

    QStringList rows;
};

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
        // First and last row of each run, numbered as the list stands when it goes.
        QTest::addColumn<QList<QPoint>>("removals");
        QTest::addColumn<QStringList>("remaining");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<int>("ranges");
        QTest::addColumn<bool>("byLayout");
        // Each case twice: the runs one by one, and the same rows gone in one layout change.
        const auto row = [](const char* name, QList<int> selected, int current,
                            QList<QPoint> removals, QStringList remaining, QList<int> selectedAfter,
                            int currentAfter, int ranges) {
            for (bool byLayout : {false, true}) {
                QTest::addRow("%s, %s", name, byLayout ? "layout" : "runs")
                    << selected << current << removals << remaining << selectedAfter << currentAfter
                    << ranges << byLayout;
            }
        };
        row("all selected, runs from the top", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0,
            {{1, 2}, {3, 3}, {5, 6}}, {"0", "3", "4", "6", "7"}, {0, 1, 2, 3, 4}, 0, 1);
        row("runs from the bottom, current removed goes to the next", {2, 3, 4, 5, 6, 7}, 4,
            {{8, 9}, {4, 5}, {0, 0}}, {"1", "2", "3", "6", "7"}, {1, 2, 3, 4}, 3, 1);
        row("runs out of order, current removed last goes to the one before", {1, 3, 5, 7, 9}, 9,
            {{4, 4}, {0, 1}, {5, 6}}, {"2", "3", "5", "6", "7"}, {1, 2, 4}, 4, 2);
        row("nothing selected, a current row", {}, 5, {{0, 4}}, {"5", "6", "7", "8", "9"}, {}, 0,
            0);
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
        QFETCH(bool, byLayout);
        ListModel model;
        QItemSelectionModel selection(&model);
        for (int row : selected) selection.select(model.index(row), QItemSelectionModel::Select);
        selection.setCurrentIndex(model.index(current), QItemSelectionModel::NoUpdate);

        keepSelectionAcrossRemovals(
            selection, [&](int row) { return model.key(row); },
            [&] {
                if (byLayout) {
                    model.relayout(remaining);
                } else {
                    for (const QPoint& run : removals) model.removeRun(run.x(), run.y());
                }
            });

        QCOMPARE(model.rows, remaining);
        QCOMPARE(selectedRows(selection), selectedAfter);
        QCOMPARE(selection.currentIndex().row(), currentAfter);
        QCOMPARE(selection.selection().size(), ranges);
    }

    void reorderingLayoutLosesTheSelection() {
        ListModel model;
        QItemSelectionModel selection(&model);
        selection.setCurrentIndex(model.index(2), QItemSelectionModel::Select);
        keepSelectionAcrossRemovals(
            selection, [&](int row) { return model.key(row); },
            [&] {
                model.relayout({"9", "2", "1"});
            });
        QVERIFY(!selection.hasSelection());
    }

    void resetMeanwhileLosesTheSelection() {
        ListModel model;
        QItemSelectionModel selection(&model);
        selection.setCurrentIndex(model.index(2), QItemSelectionModel::Select);
        keepSelectionAcrossRemovals(
            selection, [&](int row) { return model.key(row); }, [&] { model.reset(numbered(4)); });
        QVERIFY(!selection.hasSelection());
        QVERIFY(!selection.currentIndex().isValid());
    }
};

QTEST_MAIN(SelectionAcrossRemovalsTest)
#include "test_finddialog_selection.moc"
