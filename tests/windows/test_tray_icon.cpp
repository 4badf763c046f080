// The tray icon on a running program over fakes: each mouse message in each state of the
// windows, the busy flag, a double click as the desktop delivers it, and the record that is
// added and removed.
#include <QCheckBox>
#include <QtTest>

#include "ProgramFixture.h"
#include "SeenProgram.h"
#include "platform/desktop/QtTrayIcon.h"
#include "windows/PropertiesDialog.h"

using namespace zelkor;
using test::kBar;
using test::kBarHidden;
using test::kResults;
using test::Program;
using test::seen;
using test::startWithTrayIcon;

namespace {

// What the user sees, and each menu that opened: its visible items and its default item. Where
// the focus goes when a hidden bar comes back is the window system's; it is seen end to end.
QStringList seenWithMenus(Program& p) {
    QStringList out = seen(p);
    out.removeAll(QStringLiteral("focus in search"));
    for (const auto& menu : p.popups.popups)
        out << menu.menu + u':' + menu.items.join(u' ') + QStringLiteral(" default ") +
                   menu.defaultItem;
    return out;
}

const QString kFullMenu = QStringLiteral(
    "zelkorMenu:zelkorProperties zelkorRemWinPos zelkorHide zelkorsep1 zelkorTitleBar "
    "zelkorSystemTray zelkorsep2 zelkorHelp zelkorExit default zelkorProperties");
const QString kHiddenBarMenu = QStringLiteral(
    "zelkorMenu:zelkorProperties zelkorRemWinPos zelkorUnhide zelkorsep2 zelkorHelp zelkorExit "
    "default zelkorUnhide");

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private slots:
    void eachMessageInEachState_data();
    void eachMessageInEachState();
    void aDoubleClickAsTheDesktopDeliversIt_data();
    void aDoubleClickAsTheDesktopDeliversIt();
    void aNotificationWhileTheMenuIsOpenIsDropped();
    void theRecordOfTheIcon();
    void offInThePropertiesDialogThenCancelled();
    void clicksOfAStatusNotifierHostPairedIntoADoubleClick_data();
    void clicksOfAStatusNotifierHostPairedIntoADoubleClick();
};

void TrayIconTest::eachMessageInEachState_data() {
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("after");

    using L = QStringList;
    const L bar{"bar", "text=zebra", "SystemTray", "paths=3", "tray=add"};
    const L hidden{"text=zebra", "SystemTray", "paths=3", "tray=add"};

    QTest::newRow("514, bar") << 514 << kBar << hidden;
    QTest::newRow("514, results") << 514 << kResults << hidden;
    // The results window stays hidden when the bar comes back.
    QTest::newRow("514, results over a hidden bar") << 514 << (kResults | kBarHidden) << bar;
    QTest::newRow("515, bar") << 515 << kBar << L{"bar",     "text=zebra",   "SystemTray",
                                                  "paths=3", "properties=1", "tray=add"};
    QTest::newRow("515, bar hidden") << 515 << kBarHidden << bar;
    QTest::newRow("514, bar hidden") << 514 << kBarHidden << bar;
    QTest::newRow("517, bar") << 517 << kBar << (L(bar) << kFullMenu);
    QTest::newRow("517, bar hidden") << 517 << kBarHidden << (L(hidden) << kHiddenBarMenu);
    for (int other : {0, 512, 513, 516, 518})
        QTest::addRow("%d, bar", other) << other << kBar << bar;
}

void TrayIconTest::eachMessageInEachState() {
    QFETCH(int, message);
    QFETCH(int, state);
    QFETCH(QStringList, after);

    Program p;
    startWithTrayIcon(p, state);
    p.tray.click(message);

    QTRY_COMPARE(seenWithMenus(p).join(u'|'), after.join(u'|'));
}

// Button up, double click, button up: the last one is queued behind the double click.
void TrayIconTest::aDoubleClickAsTheDesktopDeliversIt_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("after");

    // Hidden, shown, hidden again.
    QTest::newRow("bar shown") << kBar
                               << QStringList{"text=zebra", "SystemTray", "paths=3", "tray=add"};
    // Shown, then the Properties dialog, which is open when the last button up arrives.
    QTest::newRow("bar hidden") << kBarHidden
                                << QStringList{"bar",     "text=zebra",   "SystemTray",
                                               "paths=3", "properties=1", "tray=add"};
}

void TrayIconTest::aDoubleClickAsTheDesktopDeliversIt() {
    QFETCH(int, state);
    QFETCH(QStringList, after);

    Program p;
    startWithTrayIcon(p, state);
    QObject queue;
    deliverActivation(QSystemTrayIcon::Trigger, p.tray.handler, queue);
    deliverActivation(QSystemTrayIcon::DoubleClick, p.tray.handler, queue);
    QCoreApplication::processEvents();

    QTRY_COMPARE(seenWithMenus(p).join(u'|'), after.join(u'|'));
}

void TrayIconTest::aNotificationWhileTheMenuIsOpenIsDropped() {
    Program p;
    startWithTrayIcon(p, kBar);
    p.popups.onPopup = [&p] { p.tray.click(514); };
    p.tray.click(517);
    QVERIFY(p.bar().isVisible());
    p.popups.onPopup = nullptr;
    // Once the menu is gone, the next click is handled.
    p.tray.click(514);
    QVERIFY(!p.bar().isVisible());
}

// The record as the shell's notification call takes it; a remove before any add passes it
// empty, and later the one of the last add.
void TrayIconTest::theRecordOfTheIcon() {
    Program p;
    p.writeData("");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\nSystemTray=False\r\n");
    p.start();
    p.app->RemoveTrayIcon();
    QCOMPARE(p.tray.removed.size(), std::size_t(1));
    QCOMPARE(p.tray.removed[0].cbSize, 0u);
    QCOMPARE(p.tray.removed[0].hWnd, nullptr);
    QCOMPARE(p.tray.removed[0].tip(), QString());

    p.app->commands()->ToggleSystemTrayOption();
    QCOMPARE(p.tray.calls, (QStringList{"remove", "add"}));
    const TrayIconData& added = p.tray.added.at(0);
    QCOMPARE(added.cbSize, 88u);
    QCOMPARE(added.hWnd, &p.bar());
    QCOMPARE(added.uID, 1u);
    QCOMPARE(added.uFlags, 7u);
    QCOMPARE(added.uCallbackMessage, 512u);
    QVERIFY(!added.hIcon.isNull());
    const QByteArray tip(added.szTip.data(), qsizetype(added.szTip.size()));
    QCOMPARE(tip, QByteArray("Zelkor!") + '\0' + QByteArray(64 - 8, ' '));

    p.app->ExitApp();
    QCOMPARE(p.tray.removed.size(), std::size_t(2));
    QCOMPARE(p.tray.removed[1].hWnd, &p.bar());
    QCOMPARE(p.tray.removed[1].tip(), QStringLiteral("Zelkor!"));
}

// The icon goes at once; Cancel loads the stored settings again, and the stored "on" brings it
// back.
void TrayIconTest::offInThePropertiesDialogThenCancelled() {
    Program p;
    startWithTrayIcon(p, kBar);
    QStringList whileOpen;
    p.propertiesUser = [&](PropertiesDialog& dialog) {
        dialog.findChild<QCheckBox*>(QStringLiteral("SystemTray"))->click();
        whileOpen = p.tray.calls;
        dialog.cancelClicked();
    };
    p.app->commands()->ShowProperties();

    QCOMPARE(whileOpen, (QStringList{"add", "remove"}));
    QCOMPARE(p.tray.calls, (QStringList{"add", "remove", "add"}));
    QVERIFY(p.app->settings().isOn(Option::SystemTray));
    QVERIFY(p.app->commands()->menus().zelkorSystemTray->isChecked());
}

using Clicks = QList<QPair<int, qint64>>;  // activation reason, time in milliseconds

void TrayIconTest::clicksOfAStatusNotifierHostPairedIntoADoubleClick_data() {
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QList<int>>("reported");
    constexpr int click = QSystemTrayIcon::Trigger, twice = QSystemTrayIcon::DoubleClick,
                  menu = QSystemTrayIcon::Context;
    QTest::newRow("within the time")
        << Clicks{{click, 0}, {click, 400}} << QList<int>{click, twice};
    QTest::newRow("apart") << Clicks{{click, 0}, {click, 401}} << QList<int>{click, click};
    QTest::newRow("three") << Clicks{{click, 0}, {click, 100}, {click, 200}}
                           << QList<int>{click, twice, click};
    QTest::newRow("a right click between")
        << Clicks{{click, 0}, {menu, 100}, {click, 200}} << QList<int>{click, menu, click};
}

void TrayIconTest::clicksOfAStatusNotifierHostPairedIntoADoubleClick() {
    QFETCH(Clicks, clicks);
    QFETCH(QList<int>, reported);
    ClickPairing pairing;
    QList<int> out;
    for (const auto& [reason, at] : clicks)
        out << pairing.next(QSystemTrayIcon::ActivationReason(reason), at, 400);
    QCOMPARE(out, reported);
}

QTEST_MAIN(TrayIconTest)
#include "test_tray_icon.moc"
