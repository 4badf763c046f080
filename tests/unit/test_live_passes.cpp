/*
 * Runs background passes, the data file lock and the directory watcher against real threads, files
 * and system calls. Passes and watcher report through callbacks, so their tests process Qt events
 * until a condition holds or a deadline goes by. Passes steers its work with flags and records
 * each run; what the working thread shares with the test while running is atomic. The lock test
 * needs no events, only a second thread that blocks.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sched.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "TreeFixture.h"
#include "database/BackgroundPasses.h"
#include "platform/DataFileLock.h"
#include "platform/DirectoryWatcher.h"

namespace zelkor {
namespace {

using namespace std::chrono_literals;

// One application serves all tests of the process, built at the first call. Qt keeps referring to
// argc and argv for as long as the application lives, so these are static too.
QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_live_passes";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs events until `done` holds or ten seconds have gone; whether it held.
template <class Condition>
bool runEventsUntil(Condition done) {
    application();
    QDeadlineTimer deadline(10s);
    // The condition is tested before the clock, so one that already holds returns without running
    // any event.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more, so a condition met in the last round counts even if the time ran out in it.
    return done();
}

// Runs events for a while, for what must not happen.
void runEventsFor(std::chrono::milliseconds time) {
    application();
    QDeadlineTimer deadline(time);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Passes with work that records where and how it ran.
struct Passes {
    // The default period of an hour keeps periodic passes out of tests that count the passes made
    // by changes.
    explicit Passes(std::chrono::milliseconds period = 1h)
        : passes(PassHooks{[this] { return mayStart; },
                           [this]() -> PassWork {
                               ++prepared;
                               return [this] {
                                   // Both calls ask about the calling thread (the 0), so they must
                                   // stand inside the work to see the priorities it runs at.
                                   policy = sched_getscheduler(0);
                                   // The class sits above the 13 bits of priority data: 24576
                                   // shifted right by 13 gives 3.
                                   ioClass = int(syscall(SYS_ioprio_get, 1, 0)) >> 13;
                                   while (hold) std::this_thread::sleep_for(1ms);
                                   return failure;
                               };
                           },
                           [this](const std::optional<QString>& f) { done.push_back(f); }},
                 20ms, period) {
        application();
    }
    bool mayStart = true;
    std::atomic<bool> hold{false};
    std::optional<QString> failure;
    std::atomic<int> policy{-1};
    std::atomic<int> ioClass{-1};
    int prepared = 0;
    std::vector<std::optional<QString>> done;
    // Declared last, so it is built after the flags and lists its hooks reach through `this`, and
    // destroyed before them.
    BackgroundPasses passes;
};

// A burst of changes makes one pass, on a thread at the idle priorities; a change while it runs
// makes one more after it; none start while they may not, or before start().
TEST(BackgroundPasses, ChangesGatheredIntoPassesAtIdlePriority) {
    Passes p;
    p.passes.changeSeen();
    runEventsFor(100ms);
    EXPECT_EQ(p.prepared, 0) << "not started";
    p.passes.start();
    // Five changes in a row must end as one pass, so `prepared` is 1 below.
    for (int i = 0; i < 5; ++i) p.passes.changeSeen();
    ASSERT_TRUE(runEventsUntil([&] { return p.done.size() == 1; }));
    EXPECT_EQ(p.policy, SCHED_IDLE);
    EXPECT_EQ(p.ioClass, 3) << "the idle I/O class";
    EXPECT_EQ(p.prepared, 1);

    // Holds the next pass in its work, so that the second change surely arrives while it runs.
    p.hold = true;
    p.passes.changeSeen();
    ASSERT_TRUE(runEventsUntil([&] { return p.passes.running(); }));
    p.passes.changeSeen();
    // `failure` is not atomic. It is written before `hold` is cleared, and the work reads it only
    // after seeing `hold` cleared, which makes the new value visible there.
    p.failure = QStringLiteral("disk full");
    p.hold = false;
    // Three in all: the burst's pass, the held one, and one for the change that came during it.
    ASSERT_TRUE(runEventsUntil([&] { return p.done.size() == 3; }));
    EXPECT_EQ(p.done[2], QStringLiteral("disk full"));

    p.mayStart = false;
    p.passes.changeSeen();
    runEventsFor(100ms);
    // Still 3, so permission is asked before any work is prepared.
    EXPECT_EQ(p.prepared, 3) << "a pass that may not start is tried again later";
    p.mayStart = true;
    // No further changeSeen() is needed: the change that was put off is remembered and makes the
    // fourth pass.
    ASSERT_TRUE(runEventsUntil([&] { return p.done.size() == 4; }));
    p.passes.stop();
    p.passes.changeSeen();
    runEventsFor(100ms);
    EXPECT_EQ(p.prepared, 4);
}

// The gathering counts from the first change: changes that never stop still make passes.
TEST(BackgroundPasses, ChangesThatNeverStopStillMakePasses) {
    Passes p;
    p.passes.start();
    QDeadlineTimer deadline(3s);
    while (p.done.empty() && !deadline.hasExpired()) {
        // Changes come at most a few milliseconds apart here. A wait that began anew with each
        // change would never end, and the three seconds would pass without a result.
        p.passes.changeSeen();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_FALSE(p.done.empty());
}

TEST(BackgroundPasses, PeriodicAndWaitedFor) {
    Passes p(30ms);
    p.passes.start();
    // No change is reported here, so both passes come from the 30 ms period alone.
    ASSERT_TRUE(runEventsUntil([&] { return p.done.size() >= 2; })) << "the period";
    p.passes.stop();
    // Lets a pass still under way at stop() finish, so the held pass below is a new one.
    runEventsUntil([&] { return !p.passes.running(); });

    p.passes.start();
    p.hold = true;
    p.passes.changeSeen();
    ASSERT_TRUE(runEventsUntil([&] { return p.passes.running(); }));
    // waitForPass() blocks this thread, so another one has to clear `hold`; otherwise the pass
    // would never end.
    std::thread release([&] {
        std::this_thread::sleep_for(50ms);
        p.hold = false;
    });
    p.passes.waitForPass();
    // Joined before `p` goes out of scope, as the thread refers to it and a std::thread must not
    // be destroyed while joinable.
    release.join();
    EXPECT_FALSE(p.passes.running());
}

// Two writers of one data file: the second waits until the first lets go.
TEST(DataFileLock, TheSecondWriterWaitsForTheFirst) {
    QTemporaryDir dir;
    const QString dataFile = dir.filePath(QStringLiteral("dir.dat"));
    auto first = std::make_unique<DataFileLock>(dataFile);
    ASSERT_TRUE(first->held());
    std::atomic<bool> second{false};
    std::thread other([&] {
        // The constructor is where this thread waits; held() is asked only once it has the lock.
        DataFileLock lock(dataFile);
        second = lock.held();
    });
    // Gives the other thread time to reach the lock, so that taking it too early would show.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(second) << "taken while the first held it";
    first.reset();
    other.join();
    EXPECT_TRUE(second);
    // The lock file stays behind after both writers have let go.
    EXPECT_TRUE(QFile::exists(DataFileLock::lockFileOf(dataFile)));
}

// The system's watches on a small tree: directories made, renamed, removed and moved in are
// told with their names; a removed directory's own watch ends; all go with the watcher.
TEST(DirectoryWatcher, TellsSubdirectoryChangesOnARealTree) {
    application();
    test::TreeFixture tree;
    tree.dir("a/b");
    tree.dir("outside/moved");
    std::vector<std::string> seen;
    std::vector<int> ended;
    auto watcher = std::make_unique<DirectoryWatcher>(
        DirectoryWatcherEvents{[&](const DirectoryChange& change) {
                                   // Indexed by the kind of change, so the order must match the
                                   // values of that enumeration.
                                   const char* kinds[] = {"made ", "gone ", "changed "};
                                   seen.push_back(kinds[change.kind] + change.name.toStdString() +
                                                  " in " + std::to_string(change.watch));
                               },
                               [&](int watch) { ended.push_back(watch); },
                               {}});
    if (!watcher->working())
        GTEST_SKIP() << "no inotify here";
    const int a = watcher->add(QByteArray::fromStdString(tree.at("a")));
    const int b = watcher->add(QByteArray::fromStdString(tree.at("a/b")));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // Adding a directory again returns the number it already has and does not raise held(), which
    // stays at 2 below.
    EXPECT_EQ(watcher->add(QByteArray::fromStdString(tree.at("a/b"))), b);
    EXPECT_EQ(watcher->add(QByteArray::fromStdString(tree.at("missing"))), -1);
    EXPECT_EQ(watcher->held(), 2u);

    tree.dir("a/made");
    tree.file("a/plain.txt");  // not a directory: not told
    // A rename inside the watched directory is told as two changes, gone and then made.
    std::rename(tree.at("a/made").c_str(), tree.at("a/renamed").c_str());
    // `outside` has no watch, so a move from there shows only as made.
    std::rename(tree.at("outside/moved").c_str(), tree.at("a/moved").c_str());
    chmod(tree.at("a/moved").c_str(), 0700);
    // Seen from two sides: the watch on `a` tells that b is gone, and b's own watch ends.
    rmdir(tree.at("a/b").c_str());
    const auto at = [](const char* what, int watch) { return what + std::to_string(watch); };
    const std::vector<std::string> expected = {at("made made in ", a),     at("gone made in ", a),
                                               at("made renamed in ", a),  at("made moved in ", a),
                                               at("changed moved in ", a), at("gone b in ", a)};
    ASSERT_TRUE(runEventsUntil([&] { return seen.size() >= expected.size() && !ended.empty(); }))
        << seen.size();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ended, std::vector<int>{b});
    // The count fell from 2 to 1 without a remove() for b.
    EXPECT_EQ(watcher->held(), 1u);
    watcher->remove(a);
    EXPECT_EQ(watcher->held(), 0u);
    EXPECT_GT(InotifyWatchService().maxUserWatches(), 0u);
}

}  // namespace
}  // namespace zelkor
