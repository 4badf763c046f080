#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "FakeDrives.h"
#include "FakeProcessControl.h"
#include "FakeSearchWindows.h"
#include "NoSearch.h"
#include "ScriptedMessages.h"
#include "TreeFixture.h"
#include "database/TextSearch.h"
#include "MemorySettings.h"
#include "windows/MainDialog.h"
#include "windows/PleaseWait.h"
#include "windows/SearchBarRebuildWindows.h"

using namespace zelkor;
using zelkor::test::NoSearch;

namespace {

int pleaseWaitWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QStringLiteral("PleaseWait");
    return count;
}

}  // namespace

// A rebuild over the real search bar and progress window.
class TestPleaseWaitRebuild : public QObject {
    Q_OBJECT

private slots:
    void barAndProgressWindowDuringAndAfterTheRebuild() {
        test::TreeFixture tree;
        tree.dir("c/usr/share");
        test::FakeDrives drives;
        drives.roots = {{'c', QByteArray::fromStdString(tree.at("c"))}};
        test::ScriptedMessages messages;
        test::FakeProcessControl process;
        MemorySettings settings;
        settings.setSelectedDrives({QStringLiteral("c: [/]")});
        test::FakeSearchWindows searchWindows;
        TextSearch searcher(SearchServices{drives, messages, process, settings}, searchWindows);
        searcher.setDatafile(QString::fromStdString(tree.at("dir.dat")));

        NoSearch noSearch;
        MainDialog bar(noSearch, settings);
        int propertiesHidden = 0;
        SearchBarRebuildWindows windows(bar, [&] { ++propertiesHidden; });
        searcher.setRebuildWindows(&windows);
        const Qt::CursorShape barCursor = bar.cursor().shape();
        const Qt::CursorShape textCursor = bar.SearchString().cursor().shape();
        QVERIFY(!bar.isVisible());  // the rebuild brings the bar up even when it was hidden

        // Queued before the rebuild starts, so it runs while the walk does.
        bool checked = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                checked = true;
                QVERIFY(!bar.isVisible());
                QCOMPARE(propertiesHidden, 1);
                QCOMPARE(pleaseWaitWindows(), 1);
                QVERIFY(windows.progress() && windows.progress()->isVisible());
                QCOMPARE(windows.progress()->Current().text(), QStringLiteral("0"));
                QCOMPARE(bar.cursor().shape(), Qt::WaitCursor);
                QCOMPARE(bar.SearchString().cursor().shape(), Qt::WaitCursor);
            },
            Qt::QueuedConnection);
        searcher.UpdateAll(QStringLiteral("All"));

        QVERIFY(checked);
        QCOMPARE(searcher.DirList().size(), std::size_t{2});
        QCOMPARE(pleaseWaitWindows(), 0);
        QVERIFY(!windows.progress());
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.cursor().shape(), barCursor);
        QCOMPARE(bar.SearchString().cursor().shape(), textCursor);
        QVERIFY(QTest::qWaitFor([&] { return bar.SearchString().hasFocus(); }));
    }
};

QTEST_MAIN(TestPleaseWaitRebuild)
#include "test_pleasewait_rebuild.moc"
