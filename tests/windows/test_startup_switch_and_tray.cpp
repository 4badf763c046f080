// Start-up over fakes: the order of the load, the "/S" switch's F12 and the tray icon; and where
// the desktop has no tray host, the ways back to a hidden bar.
#include <QKeyEvent>
#include <QtTest>

#include "ProgramFixture.h"
#include "app/ProgramCommands.h"
#include "database/TextSearch.h"

using namespace zelkor;
using test::Program;

namespace {

// Logs each F12 press sent to a window, with the number of paths loaded by then; a press that
// the window passes on to its parents counts once.
class F12Log : public QObject {
public:
    // Filters on the application object, so a key press sent to any window passes through here.
    // The log must be built before start() to see the presses that start-up sends, and the Program
    // must outlive it, because p_ is only a reference.
    explicit F12Log(Program& p) : p_(p) { qApp->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // An ignored key press goes on to the parent widget as the same event object, so comparing
        // the pointer with the last one logs it once.
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F12 && event != last_) {
            last_ = event;
            log << QStringLiteral("F12 after %1 paths").arg(p_.app->Searcher()->DirList().size());
        }
        // False lets the press go on to its window, so logging does not change what F12 does.
        return false;
    }
    QStringList log;

private:
    Program& p_;
    // Kept only for comparing addresses; it is not read through, as the event may be gone by then.
    QEvent* last_ = nullptr;
};

// Writes two paths, which is where "after 2 paths" in the expected orders comes from: 0 means the
// list is not loaded yet, 2 that it is complete. Must run before start().
void writeFiles(Program& p, bool systemTray) {
    p.writeData("\"c:\\usr\"\r\n\"c:\\usr\\share\"\r\n");
    p.write("Zelkor!.ini", systemTray ? "[Config]\r\nDrives=c\r\nSystemTray=True\r\n"
                                      : "[Config]\r\nDrives=c\r\nSystemTray=False\r\n");
}

// Compared whole with the message shown, so a change of wording in the program has to be made here
// too.
const QString kNoTrayForS = QStringLiteral(
    "This desktop has no system tray to bring a hidden search bar back from, so /S leaves it "
    "shown. Starting Zelkor! again brings a hidden search bar back.");

}  // namespace

class StartupSwitchAndTrayTest : public QObject {
    Q_OBJECT

private slots:
    void theSwitchHidesTheBarBeforeTheTrayIcon_data();
    void theSwitchHidesTheBarBeforeTheTrayIcon();
    void withoutATrayHostTheSwitchLeavesTheBar_data();
    void withoutATrayHostTheSwitchLeavesTheBar();
    void aLaterStartBringsTheBarBackOnlyWithoutATrayIcon_data();
    void aLaterStartBringsTheBarBackOnlyWithoutATrayIcon();
    void theLaterStartItself_data();
    void theLaterStartItself();
    void exitRemovesTheIconAndSavesNothing();
};

void StartupSwitchAndTrayTest::theSwitchHidesTheBarBeforeTheTrayIcon_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("systemTray");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("barShown");

    // Without "/S" the bar and the tray icon come while the list is still loading.
    const QString addLoaded = QStringLiteral("add while starting=false, after 2 paths");
    const QString add = QStringLiteral("add while starting=false, after 0 paths");
    // With the switch, the list is loaded first, then F12 hides the bar, and the icon is added
    // last.
    QTest::newRow("/S") << "/S" << true << QStringList{"F12 after 2 paths", addLoaded} << false;
    QTest::newRow("/s") << "/s" << true << QStringList{"F12 after 2 paths", addLoaded} << false;
    // With the icon switched off in the settings, /S still hides the bar, without a message and
    // without an add.
    QTest::newRow("/S, no tray icon") << "/S" << false << QStringList{"F12 after 2 paths"} << false;
    QTest::newRow("no switch") << "" << true << QStringList{add} << true;
    // The switch counts only when it is the whole argument text, in either case. This row and the
    // two after it behave as if no switch were given.
    QTest::newRow("/S x") << "/S x" << true << QStringList{add} << true;
    QTest::newRow("/SS") << "/SS" << true << QStringList{add} << true;
    QTest::newRow("x /S") << "x /S" << true << QStringList{add} << true;
}

void StartupSwitchAndTrayTest::theSwitchHidesTheBarBeforeTheTrayIcon() {
    QFETCH(QString, arguments);
    QFETCH(bool, systemTray);
    QFETCH(QStringList, order);
    QFETCH(bool, barShown);

    Program p;
    writeFiles(p, systemTray);
    F12Log keys(p);
    // Runs inside the fake tray's add, so it records StartingUp and the path count at that moment,
    // in the same log as the key presses. It has to be set before start(), which makes the add.
    p.tray.onAdd = [&] {
        keys.log << QStringLiteral("add while starting=%1, after %2 paths")
                        .arg(p.app->values().StartingUp ? "true" : "false")
                        .arg(p.app->Searcher()->DirList().size());
    };
    p.start(arguments);

    // Joined into one string, so a failure prints the whole order and not just the first entry
    // that differs.
    QCOMPARE(keys.log.join(u'|'), order.join(u'|'));
    QCOMPARE(p.bar().isVisible(), barShown);
    QVERIFY(p.messages.shown.empty());
    QCOMPARE(p.tray.waits, 0);
}

void StartupSwitchAndTrayTest::withoutATrayHostTheSwitchLeavesTheBar_data() {
    QTest::addColumn<bool>("hostLater");
    QTest::addColumn<bool>("toldBefore");
    QTest::addColumn<bool>("barShown");
    QTest::addColumn<QStringList>("messages");

    // The host is missing at first but comes during the wait, so /S hides the bar as usual and
    // nothing is said.
    QTest::newRow("host turns up") << true << false << false << QStringList{};
    QTest::newRow("none") << false << false << true << QStringList{kNoTrayForS};
    // The stored notice suppresses only the message; the bar still stays shown.
    QTest::newRow("none, told before") << false << true << true << QStringList{};
}

// The desktop may still be starting: start-up waits a while for a host before it leaves the bar.
void StartupSwitchAndTrayTest::withoutATrayHostTheSwitchLeavesTheBar() {
    QFETCH(bool, hostLater);
    QFETCH(bool, toldBefore);
    QFETCH(bool, barShown);
    QFETCH(QStringList, messages);

    Program p;
    writeFiles(p, true);
    if (toldBefore)
        p.write("notices.ini", "[Shown]\r\nNoSystemTrayForS=1\r\n");
    // Both flags must be set before start(), since the wait for a host happens inside it.
    p.tray.host = false;
    p.tray.hostLater = hostLater;
    p.start(QStringLiteral("/S"));

    QCOMPARE(p.tray.waits, 1);
    QCOMPARE(p.bar().isVisible(), barShown);
    QCOMPARE(p.messages.texts(), messages);
    // The icon is added once in each row, even where no host has come.
    QCOMPARE(p.tray.calls, QStringList{"add"});

    // Told once: the next start says nothing.
    p.messages.shown.clear();
    // Starts the same Program again over the same files. The messages were cleared just before, so
    // anything found now comes from this second start.
    p.start(QStringLiteral("/S"));
    QCOMPARE(p.bar().isVisible(), barShown);
    QVERIFY(p.messages.shown.empty());
}

void StartupSwitchAndTrayTest::aLaterStartBringsTheBarBackOnlyWithoutATrayIcon_data() {
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("iconOff");
    QTest::addColumn<bool>("barHidden");
    QTest::addColumn<bool>("broughtBack");

    QTest::newRow("no host, bar hidden") << false << false << true << true;
    QTest::newRow("no host, bar shown") << false << false << false << false;
    // The icon can bring the bar back here, so the handler declines and the bar stays hidden.
    QTest::newRow("host, bar hidden") << true << false << true << false;
    // The menu's "System Tray Icon" switched off: nothing else can bring the bar back.
    QTest::newRow("host, icon off, bar hidden") << true << true << true << true;
    // A bar that is already shown needs no help, so the handler answers false although there is no
    // icon.
    QTest::newRow("host, icon off, bar shown") << true << true << false << false;
}

// The running program's side of a later start.
void StartupSwitchAndTrayTest::aLaterStartBringsTheBarBackOnlyWithoutATrayIcon() {
    QFETCH(bool, host);
    QFETCH(bool, iconOff);
    QFETCH(bool, barHidden);
    QFETCH(bool, broughtBack);

    Program p;
    writeFiles(p, true);
    p.start();
    QVERIFY(p.channel.handler);
    // Changed after start-up, so the answer has to follow the tray host as it is when the later
    // start asks, not as start-up found it.
    p.tray.host = host;
    // The settings file has SystemTray=True, so one toggle switches the icon off.
    if (iconOff)
        p.app->commands()->ToggleSystemTrayOption();
    if (barHidden)
        p.app->commands()->AppKey(123, 0);  // F12

    // The call itself brings the bar back, so it must come before the check of visibility. For
    // "host, bar hidden" it returns false, and false || !true expects a hidden bar.
    QCOMPARE(p.channel.handler(), broughtBack);
    QCOMPARE(p.bar().isVisible(), broughtBack || !barHidden);
}

void StartupSwitchAndTrayTest::theLaterStartItself_data() {
    QTest::addColumn<bool>("runningBringsBack");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("bar brought back") << true << QStringList{};
    QTest::newRow("declined") << false << QStringList{"Already Running Zelkor!"};
}

// Either way it ends without creating anything of its own.
void StartupSwitchAndTrayTest::theLaterStartItself() {
    QFETCH(bool, runningBringsBack);
    QFETCH(QStringList, messages);

    Program p;
    // A lock that is not free makes this Program the second one; the fake channel then answers in
    // place of the running one.
    p.lock.free = false;
    p.channel.runningBringsBack = runningBringsBack;
    p.start();

    QCOMPARE(p.channel.asked, 1);
    QCOMPARE(p.messages.texts(), messages);
    // One exit, with code 0, also when the running program declines: a second start is not
    // reported as a failure.
    QCOMPARE(p.process.exitCodes, std::vector<int>{0});
    QVERIFY(!p.app->mainDialog());
}

void StartupSwitchAndTrayTest::exitRemovesTheIconAndSavesNothing() {
    Program p;
    writeFiles(p, true);
    p.start();
    // Read after start-up, so anything start-up itself writes belongs to the baseline and only
    // writes by the three keys would show.
    const QByteArray stored = p.settingsFile();
    p.app->commands()->AppKey(113, 0);  // F2
    p.app->commands()->AppKey(117, 0);  // F6
    p.app->commands()->AppKey(88, 4);   // Alt+X

    // One add and one remove, in that order: leaving by Alt+X takes the icon away exactly once.
    QCOMPARE(p.tray.calls, (QStringList{"add", "remove"}));
    QCOMPARE(p.process.exitCodes, std::vector<int>{0});
    QCOMPARE(p.settingsFile(), stored);
}

QTEST_MAIN(StartupSwitchAndTrayTest)
#include "test_startup_switch_and_tray.moc"
