// The hot keys on a running program over fakes: each key and modifier in each state of the
// windows, against what the user then sees.
#include <QDir>
#include <QListView>
#include <QtTest>

#include "ProgramFixture.h"
#include "SeenProgram.h"
#include "platform/desktop/VirtualKeys.h"
#include "windows/FindDialog.h"
#include "windows/Help.h"

using namespace zelkor;
using test::kBar;
using test::kBarHidden;
using test::kHelp;
using test::kResults;
using test::Program;
using test::seen;

namespace {

// The windows shown before the key.

const QString kNoFocus = QStringLiteral(
    "box 0 Zelkor!: AppKey Error: Can't move focus to a control because it is invisible or not "
    "enabled");
const QString kUpdateQuestion =
    QStringLiteral("box 289 Update Directory Data?: Are you sure you wish to update the Database?");

}  // namespace

// The table-driven test calls the key handler directly with a key code and mask, so it covers the
// outcome of a key whatever window has the focus. The other two tests send real key events to a
// window, and so cover the way from the event to that handler.
class HotKeysTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyInEachState_data();
    void eachKeyInEachState();
    void keysPressedInTheHelpWindowAreHotKeys();
    void escInTheResultsListActsTwice();
};

// Each row holds a key, its mask, the window flags to start with, the answer to a message box, and
// the exact list that seen() must return afterwards. The lists are compared in order, so an entry
// that is missing, extra or out of place fails the row.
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
    // Each row once as written and once more with Shift, which never changes the outcome.
    const auto row = [](const QString& name, int key, int mask, int state, int answer,
                        const L& after) {
        // The answer and state travel as plain ints, since the columns are declared so. A row such
        // as "F5, OK" is thus followed by "F5, OK +Shift", with the same expectation.
        QTest::newRow(qPrintable(name)) << key << mask << state << answer << after;
        QTest::newRow(qPrintable(name + " +Shift"))
            << key << (mask | kShiftMask) << state << answer << after;
    };

    // Esc takes one step at a time here: with Help shown only Help goes and the results stay,
    // while the next row, without Help, loses the results and the text.
    row("Esc, Help shown", kVkEscape, 0, kHelp | kResults, ok, results);
    row("Esc, results", kVkEscape, 0, kResults, ok, cleared);
    row("Esc", kVkEscape, 0, kBar, ok, cleared);
    // The results go, but the text stays zebra: with the bar hidden the search box cannot take the
    // focus, and the user sees that as a message box.
    row("Esc, results over a hidden bar", kVkEscape, 0, kResults | kBarHidden, ok,
        {"text=zebra", "paths=3", kNoFocus});
    row("Ctrl+A, results", kVkA, kCtrlMask, kResults, ok,
        {"results", "bar", "text=zebra", "rows=3", "paths=3"});
    row("Ctrl+A", kVkA, kCtrlMask, kBar, ok,
        {"bar", "text=zebra", "selected=zebra", "focus in search", "paths=3"});
    row("A, results", kVkA, 0, kResults, ok, results);
    row("Alt+A", kVkA, kAltMask, kBar, ok, bar);
    row("Alt+X, results", kVkX, kAltMask, kResults, ok,
        L(results) << "tray=remove"
                   << "ended");
    row("X", kVkX, 0, kBar, ok, bar);
    row("Ctrl+X", kVkX, kCtrlMask, kBar, ok, bar);
    row("Alt+F4, bar hidden", kVkF4, kAltMask, kBarHidden, ok,
        {"text=zebra", "paths=3", "tray=remove", "ended"});
    row("Ctrl+F4", kVkF4, kCtrlMask, kBar, ok, bar);
    // The entry for the focus in the search box is absent, unlike in the rows where the bar keeps
    // it.
    row("F1", kVkF1, 0, kBar, ok, {"help", "bar", "text=zebra", "paths=3"});
    row("Ctrl+F1, Help shown", kVkF1, kCtrlMask, kHelp, ok,
        {"help", "bar", "text=zebra", "paths=3"});
    row("F2, bar hidden", kVkF2, 0, kBarHidden, ok, {"text=zebra", "TitleBar", "paths=3"});
    row("F5, Cancel", kVkF5, 0, kBar, cancel, L(bar) << kUpdateQuestion);
    // The rebuild replaces the three starting paths by what is on the fake drive, the single
    // directory zebra, hence paths=1. After Cancel the count stays 3.
    row("F5, OK", kVkF5, 0, kBar, ok,
        {"bar", "text=zebra", "focus in search", "paths=1", kUpdateQuestion});
    row("F6", kVkF6, 0, kBar, ok,
        {"bar", "text=zebra", "focus in search", "AbsoluteMatch", "paths=3"});
    row("F10", kVkF10, 0, kBar, ok, {"bar", "text=zebra", "paths=3", "properties=1"});
    // F12 hides the bar and the results and empties the text. The next row shows that it leaves
    // the Help window open.
    row("F12, results", kVkF12, 0, kResults, ok, {"text=", "paths=3"});
    row("F12, Help shown", kVkF12, 0, kHelp, ok, {"help", "text=", "paths=3"});
    // These function keys do nothing. The key code is counted up from F1, so n = 3 gives kVkF1 +
    // 2, which is F3.
    for (int n : {3, 7, 8, 9, 11})
        row(QStringLiteral("F%1, results").arg(n), kVkF1 + n - 1, 0, kResults, ok, results);
    for (int key : {int(kVkReturn), int(kVkTab), int(kVkDown), int(kVk0), int(kVkZ)})
        row(QStringLiteral("Ctrl+key %1, results").arg(key), key, kCtrlMask, kResults, ok, results);
}

void HotKeysTest::eachKeyInEachState() {
    QFETCH(int, key);
    QFETCH(int, mask);
    QFETCH(int, state);
    QFETCH(int, answer);
    QFETCH(QStringList, after);

    // The drive is mapped before the program starts, and the answer is queued before the key is
    // sent, because the message box asks for it while the key is being handled.
    Program p;
    QTemporaryDir tree;  // what a rebuild finds
    QVERIFY(QDir(tree.path()).mkpath(QStringLiteral("zebra")));
    p.drives.roots = {{'c', QFile::encodeName(tree.path())}};
    test::startOnZebras(p, false, state);
    p.messages.answers = {MessageAnswer(answer)};

    p.app->commands()->AppKey(key, mask);

    // A window that a key shows or makes anew takes the focus a moment later.
    QTRY_COMPARE(seen(p), after);
}

// Esc in the Help window closes it; F1 there brings the one window forward; other keys act
// as in every window.
void HotKeysTest::keysPressedInTheHelpWindowAreHotKeys() {
    Program p;
    p.writeData("\"c:\\zebra\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\n");
    p.start();
    QTest::keyClick(&p.bar().SearchString(), Qt::Key_F1);
    Help* help = p.app->commands()->help();
    QVERIFY(help && help->isVisible());
    // The key clicks below go to the Help window, so it has to be the active one first.
    QVERIFY(QTest::qWaitForWindowActive(help));

    QTest::keyClick(help, Qt::Key_F1);
    // The same pointer shows that F1 made no second Help window.
    QCOMPARE(p.app->commands()->help(), help);
    QTest::keyClick(help, Qt::Key_F6);
    QVERIFY(p.app->settings().isOn(Option::AbsoluteMatch));
    QTest::keyClick(help, Qt::Key_Escape);
    // The window is read again after Esc, so closing it must hide the object and not destroy it.
    QVERIFY(!help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Help"));
}

// The window's preview closes the Help window; the list's own call then hides the results and
// clears the search text.
void HotKeysTest::escInTheResultsListActsTwice() {
    Program p;
    p.writeData("\"c:\\zebra\"\r\n\"c:\\zebra\\fish\"\r\n");
    p.write("Zelkor!.ini", "[Config]\r\nDrives=c\r\nSystemTray=False\r\n");
    p.start();
    QVERIFY(QTest::qWaitForWindowActive(&p.bar()));
    p.typeInBar(QStringLiteral("zebra"));
    p.app->commands()->ShowHelp();
    auto* list = p.app->findDialog()->findChild<QListView*>(QStringLiteral("FindBox"));
    QTest::keyClick(list, Qt::Key_Escape);

    // One key press accounts for all of this: neither help nor results is left in the list, and
    // the text is empty. The two paths are the two lines of the data file.
    QTRY_COMPARE(seen(p), (QStringList{"bar", "text=", "focus in search", "paths=2"}));
}

QTEST_MAIN(HotKeysTest)
#include "test_hot_keys.moc"
