// Keeping the list fresh in a running program over fakes: the watches follow the setting and
// the budget, and a change seen leads to a pass whose file the reload takes in.
#include <QtTest>
#include <set>

#include "ProgramFixture.h"
#include "TreeFixture.h"
#include "app/LiveList.h"
#include "database/PathList.h"

using namespace zelkor;
using test::Program;

namespace {

// Returns a set, so tests compare which directories are watched, not the order in which the
// watches were made.
std::set<QByteArray> watchedPaths(const Program& p) {
    std::set<QByteArray> out;
    for (const auto& [watch, path] : p.watching.held) out.insert(path);
    return out;
}

// Searches by path, since events carry the watch number and tests know only the directory. The
// path must match exactly, so the root is asked for with its closing slash. Returns -1 when
// nothing watches it.
int watchOf(const Program& p, const QByteArray& native) {
    for (const auto& [watch, path] : p.watching.held)
        if (path == native)
            return watch;
    return -1;
}

// Asks the searcher for its list on every call, so a test that polls with it sees the list a
// reload has put in place.
bool listHolds(const Program& p, std::string_view path) {
    const PathList& list = p.app->Searcher()->DirList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list.path(i) == path)
            return true;
    return false;
}

}  // namespace

class LiveProgramTest : public QObject {
    Q_OBJECT

private slots:
    void theWatchesFollowTheSettingAndTheBudget();
    void aChangeSeenLeadsToAPassThatTheReloadTakesIn();
    void lostEventsAndRefusedWatchesLeadToAPass();
};

void LiveProgramTest::theWatchesFollowTheSettingAndTheBudget() {
    test::TreeFixture tree;
    // Makes a, a/b, a/b/c and d below the root. With a limit of 3 the root, a and d are watched,
    // and the deeper a/b and a/b/c are left out, although the data file lists them.
    for (const char* dir : {"a/b/c", "d"}) tree.dir(dir);
    Program p;
    const QByteArray root = QByteArray::fromStdString(tree.root());
    p.drives.roots = {{'t', root}};
    p.writeData("\"t:\\a\"\r\n\"t:\\a\\b\"\r\n\"t:\\a\\b\\c\"\r\n\"t:\\d\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=t\r\nWatchLimit=3\r\n");
    p.start();
    // The root, then breadth first, no more than the budget.
    QTRY_COMPARE(watchedPaths(p), (std::set<QByteArray>{root + "/", root + "/a", root + "/d"}));

    p.app->Toggle(QStringLiteral("KeepFresh"));
    // Switching the option off must drop the watcher itself as well as its watches; switching it
    // on again brings back the same number.
    QCOMPARE(p.watching.current, nullptr);
    QVERIFY(p.watching.held.empty());
    p.app->Toggle(QStringLiteral("KeepFresh"));
    QTRY_COMPARE(p.watching.held.size(), std::size_t(3));
    QVERIFY(p.messages.shown.empty());
}

void LiveProgramTest::aChangeSeenLeadsToAPassThatTheReloadTakesIn() {
    test::TreeFixture tree;
    tree.dir("a");
    Program p;
    const QByteArray root = QByteArray::fromStdString(tree.root());
    p.drives.roots = {{'t', root}};
    p.writeData("\"t:\\a\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=t\r\nSkipDirectories=node_modules\r\n");
    p.start();
    QTRY_COMPARE(p.watching.held.size(), std::size_t(2));

    // Both directories are made on disk, but the event below tells only of "new". That new/inner
    // is listed later shows that the pass looks at the disk itself.
    tree.dir("new/inner");
    tree.dir("a/node_modules");
    p.watching.events.changed({watchOf(p, root + "/"), DirectoryChange::Made, "new"});
    // The new directory is watched at once; its list entry comes with the pass.
    QCOMPARE(watchOf(p, root + "/new") >= 0, true);
    QTRY_VERIFY_WITH_TIMEOUT(listHolds(p, "t:\\new\\inner"), 10000);
    QVERIFY(listHolds(p, "t:\\a"));
    // The directory exists by now, so only the SkipDirectories setting keeps it out of the list.
    QVERIFY(!listHolds(p, "t:\\a\\node_modules"));
    QVERIFY(p.messages.shown.empty());
    QVERIFY(!p.app->live()->on() || p.app->live()->watchesHeld() <= 2048);
}

void LiveProgramTest::lostEventsAndRefusedWatchesLeadToAPass() {
    test::TreeFixture tree;
    tree.dir("a");
    tree.dir("b");
    Program p;
    p.drives.roots = {{'t', QByteArray::fromStdString(tree.root())}};
    p.writeData("\"t:\\a\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=t\r\n");
    // Set before the start, so that the very first watches are refused.
    p.watching.refuse = true;
    p.start();
    // The directory b is on disk but not in the data file, so it can enter the list only through a
    // pass.
    QTRY_VERIFY_WITH_TIMEOUT(listHolds(p, "t:\\b"), 10000);
    QVERIFY(p.watching.held.empty());
    // The new list's watches are refused again: that leads to no further pass.
    const QDateTime written = QFileInfo(p.dataFile()).lastModified();
    // Leaves time for another pass to write the data file again; an unchanged time of modification
    // shows that there was none.
    QTest::qWait(2500);
    QCOMPARE(QFileInfo(p.dataFile()).lastModified(), written);

    p.watching.refuse = false;
    // Off and on again asks for the watches anew, now that they are granted: the root, a and b
    // make three.
    p.app->Toggle(QStringLiteral("KeepFresh"));
    p.app->Toggle(QStringLiteral("KeepFresh"));
    QTRY_COMPARE(p.watching.held.size(), std::size_t(3));
    // No event tells of c. The report of lost events alone must lead to the pass that finds it.
    tree.dir("c");
    p.watching.events.lost();
    QTRY_VERIFY_WITH_TIMEOUT(listHolds(p, "t:\\c"), 10000);
    QVERIFY(p.messages.shown.empty());
}

QTEST_MAIN(LiveProgramTest)
#include "test_live_program.moc"
