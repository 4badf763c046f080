/*
 * Runs whole directory rebuilds with the real search bar and progress window, while drives,
 * messages, process control and settings are test doubles. UpdateAll() processes events while it
 * walks and has finished the rebuild when it returns. The tests look into the middle of a rebuild
 * through work set up beforehand: a queued call in the first, a zero-interval timer in the second.
 * The rebuild windows must be handed to the searcher before UpdateAll() is called.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "FakeDrives.h"
#include "FakeProcessControl.h"
#include "FakeSearchWindows.h"
#include "MemorySettings.h"
#include "NoSearch.h"
#include "ScriptedMessages.h"
#include "TreeFixture.h"
#include "database/TextSearch.h"
#include "windows/MainDialog.h"
#include "windows/PleaseWait.h"
#include "windows/SearchBarRebuildWindows.h"

using namespace zelkor;
using zelkor::test::NoSearch;

namespace {

// Counts progress windows by object name among all top-level widgets, hidden ones included, so a
// window that was hidden but not destroyed is noticed too.
int pleaseWaitWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->objectName() == QStringLiteral("PleaseWait");
    return count;
}

// A database over drive c of the tree, its data file in the tree, on fakes.
struct RebuildOf {
    // The data file lies beside the directory that serves as drive c, not inside it, so writing it
    // does not change the tree being walked.
    explicit RebuildOf(test::TreeFixture& tree) {
        drives.roots = {{'c', QByteArray::fromStdString(tree.at("c"))}};
        settings.setSelectedDrives({QStringLiteral("c: [/]")});
        searcher.setDatafile(QString::fromStdString(tree.at("dir.dat")));
    }
    // The order of these members matters twice. The searcher is built from the ones above it, so
    // it must be declared last, and the tests unpack the struct with structured bindings, which go
    // by position. A member added or moved here needs the same change in both binding lists.
    test::FakeDrives drives;
    test::ScriptedMessages messages;
    test::FakeProcessControl process;
    MemorySettings settings;
    test::FakeSearchWindows searchWindows;
    TextSearch searcher{SearchServices{drives, messages, process, settings}, searchWindows};
};

}  // namespace

// A rebuild over the real search bar and progress window.
class TestPleaseWaitRebuild : public QObject {
    Q_OBJECT

private slots:
    void barAndProgressWindowDuringAndAfterTheRebuild() {
        test::TreeFixture tree;
        tree.dir("c/usr/share");
        RebuildOf rebuildOf(tree);
        auto& [drives, messages, process, settings, searchWindows, searcher] = rebuildOf;

        NoSearch noSearch;
        MainDialog bar(noSearch, settings);
        int propertiesHidden = 0;
        SearchBarRebuildWindows windows(bar, [&] { ++propertiesHidden; });
        searcher.setRebuildWindows(&windows);
        // Both cursors are noted before the rebuild, because the test expects these same shapes
        // back afterwards and not some fixed one.
        const Qt::CursorShape barCursor = bar.cursor().shape();
        const Qt::CursorShape textCursor = bar.SearchString().cursor().shape();
        QVERIFY(!bar.isVisible());  // the rebuild brings the bar up even when it was hidden

        // Queued before the rebuild starts, so it runs while the walk does.
        bool checked = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                // Set before the checks, so the later test of this flag tells whether the call ran
                // at all; a failing check inside is reported by itself.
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
        // usr and share make two; the root of the drive is not counted.
        QCOMPARE(searcher.DirList().size(), std::size_t{2});
        QCOMPARE(pleaseWaitWindows(), 0);
        QVERIFY(!windows.progress());
        QVERIFY(bar.isVisible());
        QCOMPARE(bar.cursor().shape(), barCursor);
        QCOMPARE(bar.SearchString().cursor().shape(), textCursor);
        // Focus arrives through the window system after the bar is shown, so it is waited for
        // instead of read once.
        QVERIFY(QTest::qWaitFor([&] { return bar.SearchString().hasFocus(); }));
    }

    // Over a hostile tree the user-interface thread keeps running events for the whole walk,
    // and the progress window only counts up, to the number of directories found.
    void eventsKeepRunningWhileAHostileTreeIsWalked() {
        test::TreeFixture tree(true);
        tree.chain("c/deep", 10000);
        tree.wide("c/wide", 50000);
        RebuildOf rebuildOf(tree);
        auto& [drives, messages, process, settings, searchWindows, searcher] = rebuildOf;
        NoSearch noSearch;
        MainDialog bar(noSearch, settings);
        SearchBarRebuildWindows windows(bar, [] {});
        searcher.setRebuildWindows(&windows);

        int ticksWhileWalking = 0;
        std::vector<qulonglong> shown;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Ticks outside the walk, or without a progress window, say nothing about it and are
            // not counted.
            if (!searcher.rebuilding() || !windows.progress())
                return;
            ++ticksWhileWalking;
            const qulonglong count = windows.progress()->Current().text().toULongLong();
            // Stores a value only when it differs from the last one. Readings of 0, 0, 700, 700,
            // 900 leave 0, 700, 900.
            if (shown.empty() || shown.back() != count)
                shown.push_back(count);
        });
        // With an interval of 0 the timer fires whenever the event loop gets to run, so the number
        // of ticks shows how often the walk let events through.
        tick.start(0);
        searcher.UpdateAll(QStringLiteral("All"));
        tick.stop();

        // deep and the 10000 below it, then wide and its 50000: 60002 in all.
        const std::size_t found = 1 + 10000 + 1 + 50000;
        QCOMPARE(searcher.DirList().size(), found);
        QCOMPARE(searcher.DirsLogged(), std::uint64_t{found});
        qInfo("ticks %d values %zu", ticksWhileWalking, shown.size());
        QVERIFY(ticksWhileWalking > 1);
        QVERIFY(!shown.empty());
        QVERIFY(std::is_sorted(shown.begin(), shown.end()));
        // The last value seen may fall short of the total, since directories can still be found
        // after the last tick; it must not exceed it.
        QVERIFY(shown.back() <= found);
        QVERIFY(messages.texts().isEmpty());
    }
};

QTEST_MAIN(TestPleaseWaitRebuild)
#include "test_pleasewait_rebuild.moc"
