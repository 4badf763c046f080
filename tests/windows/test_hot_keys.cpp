// The hot keys on a running program over fakes: each key and modifier in each state of the
// windows, against what the user then sees.
#include <QDir>
#include <QtTest>

#include "ProgramFixture.h"
#include "SeenProgram.h"
#include "platform/desktop/VirtualKeys.h"
#include "windows/Help.h"

using namespace zelkor;
using test::Program;
using test::seen;

namespace {

// The windows shown before the key.
constexpr int kNone = 0, kHelp = 1, kResults = 2, kBarHidden = 4;

const QString kNoFocus = QStringLiteral(
    "box 0 Zelkor!: AppKey Error: Can't move focus to a control because it is invisible or not "
    "enabled");
const QString kUpdateQuestion =
    QStringLiteral("box 289 Update Directory Data?: Are you sure you wish to update the Database?");

}  // namespace

class HotKeysTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyInEachState_data();
    void eachKeyInEachState();
    void keysPressedInTheHelpWindowAreHotKeys();
};

void HotKeysTest::eachKeyInEachState_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");

    const int ok = int(MessageAnswer::Ok);
    const int cancel = int(MessageAnswer::Cancel);
    using L = QStringList;
    const L results{"results", "bar", "text=zebra", "paths=3"};
    const L bar{"bar", "text=zebra", "focus in search", "paths=3"};
    const L cleared{"bar", "text=", "focus in search", "paths=3"};

    QTest::newRow("Esc, Help shown") << int(kVkEscape) << 0 << (kHelp | kResults) << ok << results;
    QTest::newRow("Esc, results") << int(kVkEscape) << 0 << kResults << ok << cleared;
    QTest::newRow("Shift+Esc, results")
        << int(kVkEscape) << int(kShiftMask) << kResults << ok << cleared;
    QTest::newRow("Esc") << int(kVkEscape) << 0 << kNone << ok << cleared;
    QTest::newRow("Esc, results over a hidden bar")
        << int(kVkEscape) << 0 << (kResults | kBarHidden) << ok
        << L{"text=zebra", "paths=3", kNoFocus};
    QTest::newRow("Ctrl+A, results") << int(kVkA) << int(kCtrlMask) << kResults << ok
                                     << L{"results", "bar", "text=zebra", "rows=3", "paths=3"};
    QTest::newRow("Ctrl+Shift+A") << int(kVkA) << (kCtrlMask | kShiftMask) << kNone << ok
                                  << L{"bar", "text=zebra", "selected=zebra", "focus in search",
                                       "paths=3"};
    QTest::newRow("A, results") << int(kVkA) << 0 << kResults << ok << results;
    QTest::newRow("Alt+X, results") << int(kVkX) << int(kAltMask) << kResults << ok
                                    << (L(results) << "tray=remove"
                                                   << "ended");
    QTest::newRow("X") << int(kVkX) << 0 << kNone << ok << bar;
    QTest::newRow("Alt+F4, bar hidden") << int(kVkF4) << int(kAltMask) << kBarHidden << ok
                                        << L{"text=zebra", "paths=3", "tray=remove", "ended"};
    QTest::newRow("Ctrl+F4") << int(kVkF4) << int(kCtrlMask) << kNone << ok << bar;
    QTest::newRow("F1") << int(kVkF1) << 0 << kNone << ok
                        << L{"help", "bar", "text=zebra", "paths=3"};
    QTest::newRow("Ctrl+F1, Help shown")
        << int(kVkF1) << int(kCtrlMask) << kHelp << ok << L{"help", "bar", "text=zebra", "paths=3"};
    QTest::newRow("F2, bar hidden")
        << int(kVkF2) << 0 << kBarHidden << ok << L{"text=zebra", "TitleBar", "paths=3"};
    QTest::newRow("F5, Cancel") << int(kVkF5) << 0 << kNone << cancel
                                << (L(bar) << kUpdateQuestion);
    QTest::newRow("Shift+F5, OK") << int(kVkF5) << int(kShiftMask) << kNone << ok
                                  << L{"bar", "text=zebra", "focus in search", "paths=1",
                                       kUpdateQuestion};
    QTest::newRow("F6") << int(kVkF6) << 0 << kNone << ok
                        << L{"bar", "text=zebra", "focus in search", "AbsoluteMatch", "paths=3"};
    QTest::newRow("F10") << int(kVkF10) << 0 << kNone << ok
                         << L{"bar", "text=zebra", "paths=3", "properties=1"};
    QTest::newRow("F12, results") << int(kVkF12) << 0 << kResults << ok << L{"text=", "paths=3"};
    QTest::newRow("Shift+F12, Help shown")
        << int(kVkF12) << int(kShiftMask) << kHelp << ok << L{"help", "text=", "paths=3"};
    for (int n : {3, 7, 8, 9, 11})
        QTest::addRow("F%d, results", n) << int(kVkF1) + n - 1 << 0 << kResults << ok << results;
}

void HotKeysTest::eachKeyInEachState() {
    QFETCH(int, key);
    QFETCH(int, mask);
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(QStringList, after);

    Program p;
    QTemporaryDir tree;  // what a rebuild finds
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("zebra")));
    p.drives.roots = {{'c', QFile::encodeName(tree.path())}};
    p.write("dir.dat", "\"c:\\zebra\"\r\n\"c:\\zebra\\fish\"\r\n\"c:\\zebra crossing\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\nSystemTray=False\r\n");
    p.start();
    QVERIFY(QTest::qWaitForWindowActive(&p.bar()));
    if (state & kResults) {
        p.typeInBar(QStringLiteral("zebra"));
        QVERIFY(QTest::qWaitForWindowActive(p.app->findDialog()));
    } else {
        p.bar().setSearchText(QStringLiteral("zebra"));
    }
    if (state & kHelp)
        p.app->commands()->ShowHelp();
    if (state & kBarHidden)
        p.app->commands()->HideSearchBar();
    p.messages.answers = {MessageAnswer(answer)};

    p.app->commands()->AppKey(key, mask);

    // A window that a key shows or makes anew takes the focus a moment later.
    QTRY_COMPARE(seen(p), after);
}

// Esc in the Help window closes it; F1 there brings the one window forward; other keys act
// as in every window.
void HotKeysTest::keysPressedInTheHelpWindowAreHotKeys() {
    Program p;
    p.write("dir.dat", "\"c:\\zebra\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.start();
    QTest::keyClick(&p.bar().SearchString(), Qt::Key_F1);
    Help* help = p.app->commands()->help();
    QVERIFY(help && help->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(help));

    QTest::keyClick(help, Qt::Key_F1);
    QCOMPARE(p.app->commands()->help(), help);
    QTest::keyClick(help, Qt::Key_F6);
    QVERIFY(p.app->settings().isOn(Option::AbsoluteMatch));
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Help"));
}

QTEST_MAIN(HotKeysTest)
#include "test_hot_keys.moc"
