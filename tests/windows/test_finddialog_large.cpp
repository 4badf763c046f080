// A million results: Select All is one range, and narrowing with everything selected keeps the
// survivors selected in one range (a per-row or per-run selection would not finish).
#include <QTest>

#include "FindDialogHarness.h"

using namespace zelkor;
using namespace zelkor::test;

namespace {

constexpr int kRows = 1'000'000;

// Every third entry's last part holds "keep"; the others fall out in 333,333 runs.
QStringList millionEntries() {
    QStringList entries;
    entries.reserve(kRows);
    for (int row = 0; row < kRows; ++row) {
        entries << QStringLiteral("c:\\a\\%1%2")
                       .arg(row % 3 == 0 ? QStringLiteral("keep") : QStringLiteral("drop"))
                       .arg(row);
    }
    return entries;
}

}  // namespace

class FindDialogLargeTest : public QObject {
    Q_OBJECT

private slots:
    void selectAllThenNarrow() {
        FindDialogHarness h(millionEntries());
        h.dialog.showResults();
        h.dialog.Select_All();
        QItemSelectionModel& selection = *h.findBox().selectionModel();
        QCOMPARE(selection.selection().size(), 1);
        QCOMPARE(selection.selection().front().height(), kRows);
        QVERIFY(!h.button("DosHere").isEnabled());

        h.searchBar.text = QStringLiteral("kee");
        QTest::keyClick(&h.findBox(), Qt::Key_P);
        QCOMPARE(h.results.rowCount(), (kRows + 2) / 3);
        QCOMPARE(selection.selection().size(), 1);
        QCOMPARE(selection.selection().front().height(), h.results.rowCount());
        QCOMPARE(selection.currentIndex().row(), 0);
        QVERIFY(!h.button("DosHere").isEnabled());

        h.findBox().scrollToBottom();
        QCOMPARE(h.results.pathAt(h.results.rowCount() - 1), QByteArray("c:\\a\\keep999999"));
    }
};

QTEST_MAIN(FindDialogLargeTest)
#include "test_finddialog_large.moc"
