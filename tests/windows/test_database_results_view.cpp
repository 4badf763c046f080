/*
 * Narrows a model while a shown QListView is attached, then checks that the view's selection model
 * has followed the removed rows. The paths alternate between even and odd last parts, so every
 * second row goes and each removed run is one row long: 20 runs for 40 rows, 2000 for 4000.
 */
#include <QListView>
#include <QTest>
#include <string>

#include "PathListBuilder.h"
#include "database/ResultsModel.h"

using namespace zelkor;

// Narrowing in a real list view keeps the selection and the current row of the rows that
// remain.
class ResultsViewTest : public QObject {
    Q_OBJECT

private slots:
    void narrowingKeepsTheSelection_data() {
        QTest::addColumn<int>("rows");
        QTest::newRow("few runs removed") << 40;
        QTest::newRow("many runs removed") << 4000;
    }

    void narrowingKeepsTheSelection() {
        QFETCH(int, rows);
        auto list = std::make_shared<PathList>();
        std::vector<std::uint32_t> entries;
        for (int i = 0; i < rows; ++i) {
            list->append("c:\\" + std::to_string(i) + (i % 2 ? "\\odd" : "\\even"));
            entries.push_back(static_cast<std::uint32_t>(i));
        }
        ResultsModel model;
        model.setEntries(list, entries);
        QListView view;
        view.setUniformItemSizes(true);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.setModel(&model);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto* selection = view.selectionModel();
        // Row 2 is even and goes; 1, 3, 7 and rows - 1 stay, the last because both row counts are
        // even.
        for (int row : {1, 2, 3, 7, rows - 1})
            selection->select(model.index(row), QItemSelectionModel::Select);
        // NoUpdate moves the current entry without touching the selection just made.
        selection->setCurrentIndex(model.index(7), QItemSelectionModel::NoUpdate);

        model.keepLastPartsContaining("odd");  // keeps the odd rows: row r becomes r / 2

        QCOMPARE(model.rowCount(), rows / 2);
        QList<int> selected;
        for (const QModelIndex& index : selection->selectedIndexes()) selected << index.row();
        std::sort(selected.begin(), selected.end());
        // For 40 rows, 1, 3, 7 and 39 become 0, 1, 3 and 19.
        QCOMPARE(selected, (QList<int>{0, 1, 3, rows / 2 - 1}));
        QCOMPARE(selection->currentIndex().row(), 3);
        QCOMPARE(view.currentIndex().data().toString(), QStringLiteral("c:\\7\\odd"));
    }
};

QTEST_MAIN(ResultsViewTest)
#include "test_database_results_view.moc"
