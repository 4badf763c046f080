/*
 * Drives a real search bar window with simulated keys, mouse clicks and events, and checks what it
 * asks of the rest of the program. A recording searcher takes its searches and drive updates, a
 * settings object in memory holds the options, and hooks count the keys, menus, property requests
 * and placements. Each test builds a fresh bar from the same fixture, which waits for the window
 * to become active, and then compares the recorded calls with the text, history and window state.
 */
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <utility>
#include <vector>

#include "MemorySettings.h"
#include "platform/desktop/Twips.h"
#include "windows/MainDialog.h"

using namespace zelkor;

namespace {

// Searches nothing and only notes the calls, keeping the finds of Enter apart from the searches
// made while typing, so that a test can tell which way a text went.
class RecordingSearcher : public BarSearcher {
public:
    void Find(const QString& s, int mode) override { finds.emplace_back(s, mode); }
    void UpdateDriveString() override { ++driveUpdates; }
    void FindAsTyped(const QString& s) override { typed << s; }
    void dropTypedSearch() override { ++typedDrops; }
    void FindTyped(const QString& s) override { typedEnters << s; }

    std::vector<std::pair<QString, int>> finds;
    int driveUpdates = 0;
    QStringList typed;
    int typedDrops = 0;
    QStringList typedEnters;
};

using Key = std::pair<int, int>;  // virtual-key code, modifier mask

// A bar over a recording searcher, with every hook counted.
struct BarFixture {
    BarFixture() : bar(searcher, settings, countingHooks()) {
        bar.show();
        bar.activateWindow();
        // Key clicks and focus checks depend on the bar being the active window, so a test begins
        // only after that.
        QVERIFY(QTest::qWaitForWindowActive(&bar));
    }

    // The hooks capture this and write into the fixture's counters, so the fixture must stay where
    // it was built.
    MainDialogHooks countingHooks() {
        MainDialogHooks hooks;
        hooks.appKey = [this](int code, int mask) { appKeys.emplace_back(code, mask); };
        hooks.showProperties = [this] { ++properties; };
        hooks.openProgramMenu = [this] { ++menus; };
        hooks.placeResults = [this] { ++placements; };
        return hooks;
    }

    // The keys the hook received, without the presses of Shift, Ctrl and Alt themselves.
    std::vector<Key> hotKeys() const {
        std::vector<Key> keys;
        // A simulated click with a modifier also sends the press of the modifier key itself.
        // Ctrl+A thus reaches the hook as code 17 and then 65; codes 16 to 18 are left out and 65
        // stays.
        for (const Key& k : appKeys)
            if (k.first < 16 || k.first > 18)
                keys.push_back(k);
        return keys;
    }

    QLineEdit& text() { return bar.SearchString(); }
    void type(const QString& s) { QTest::keyClicks(&text(), s); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&text(), k, mods);
    }

    RecordingSearcher searcher;
    MemorySettings settings;
    std::vector<Key> appKeys;
    int properties = 0, menus = 0, placements = 0;
    // Declared last, so the searcher, settings and counters exist before the bar is built on them
    // and are still there when it is destroyed.
    MainDialog bar;
};

}  // namespace

class MainBarTest : public QObject {
    Q_OBJECT

private slots:
    void layoutFollowsTheFormInTwips();
    void enterAddsToHistoryAndSearches();
    void enterWithEmptyTextAddsAnEmptyEntry();
    void upAndDownRecallEarlierStrings();
    void searchAsYouTypeFollowsEveryEdit();
    void keysReachTheHotKeyHook_data();
    void keysReachTheHotKeyHook();
    void typedTextStillReachesTheTextBox();
    void displayTimerRefreshesTheDrives();
    void mouseOnTheMenuButton();
    void doubleClickOnTheBarShowsProperties();
    void repaintPlacesTheResults();
    void activationPutsTheFocusIntoTheText();
    void aLateActivationLeavesAHiddenBarHidden();
    void ontopFollowsTheSettingInPlace();
};

void MainBarTest::layoutFollowsTheFormInTwips() {
    BarFixture f;
    // The expected sizes go through the same conversion as the window, so the test holds at any
    // screen resolution. In twips the text and the button fill the width, 2295 + 375 = 2670, and
    // their height of 300 leaves a strip of 15 at the bottom.
    QCOMPARE(f.bar.size(), QSize(twipsToPixelsX(2670), twipsToPixelsY(315)));
    QCOMPARE(f.text().geometry(), QRect(0, 0, twipsToPixelsX(2295), twipsToPixelsY(300)));
    QCOMPARE(f.bar.MenuButton().geometry(),
             QRect(twipsToPixelsX(2295), 0, twipsToPixelsX(375), twipsToPixelsY(300)));
    QCOMPARE(f.text().palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(f.text().palette().color(QPalette::Text), QColor(Qt::black));

    const Qt::WindowFlags flags = f.bar.windowFlags();
    // Only the bits for the window type are compared here; the hints share the same value and are
    // tested one by one.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinMaxButtonsHint));
    QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
    QCOMPARE(f.bar.windowTitle(), QString());

    QVERIFY2(!f.bar.windowIcon().isNull(), "the SVG icon needs the Qt SVG plugins");
    QVERIFY(!f.bar.MenuButton().pixmap().isNull());
    QVERIFY(f.bar.MenuButton().hasScaledContents());
}

void MainBarTest::enterAddsToHistoryAndSearches() {
    BarFixture f;
    f.type("win");
    f.key(Qt::Key_Return);
    f.key(Qt::Key_Enter, Qt::KeypadModifier);
    // Return, the keypad's Enter and Ctrl+Return all search with mode 0. The history keeps each of
    // them, even when the text is the same as before.
    f.key(Qt::Key_Return, Qt::ControlModifier);

    using Finds = std::vector<std::pair<QString, int>>;
    QCOMPARE(f.searcher.finds, (Finds{{"win", 0}, {"win", 0}, {"win", 0}}));
    QCOMPARE(f.bar.History().Entries(), (std::vector<QString>{"win", "win", "win"}));
    QCOMPARE(f.text().text(), QStringLiteral("win"));
}

void MainBarTest::enterWithEmptyTextAddsAnEmptyEntry() {
    BarFixture f;
    f.key(Qt::Key_Return);
    QCOMPARE(f.searcher.finds, (std::vector<std::pair<QString, int>>{{QString(), 0}}));
    QCOMPARE(f.bar.History().Entries(), std::vector<QString>{QString()});
}

// With the option on, each edit searches, a text set otherwise drops the search under way, a
// recalled string is searched as typed, and Enter goes to the typed results; off, none of it.
void MainBarTest::searchAsYouTypeFollowsEveryEdit() {
    BarFixture f;
    f.type("ab");
    f.bar.setSearchText("x");
    QVERIFY(f.searcher.typed.isEmpty());
    QCOMPARE(f.searcher.typedDrops, 0);

    f.settings.setOn(Option::SearchAsYouType, true);
    // Clearing the text is a change not made by typing, so it adds nothing to typed but may drop a
    // search. That is why the count of drops is read afterwards and not assumed to be zero.
    f.text().clear();
    f.type("wi");
    f.key(Qt::Key_Backspace);
    // One search per edit: w, then wi, then w again after Backspace.
    QCOMPARE(f.searcher.typed, (QStringList{"w", "wi", "w"}));
    const int drops = f.searcher.typedDrops;
    f.bar.setSearchText("wind");  // as the results' type-ahead does
    QCOMPARE(f.searcher.typedDrops, drops + 1);
    QCOMPARE(f.searcher.typed.size(), 3);

    // Enter still stores the text in the history: Down right after it recalls "wind", which is
    // then searched as if typed.
    f.key(Qt::Key_Return);
    QCOMPARE(f.searcher.typedEnters, QStringList{"wind"});
    QVERIFY(f.searcher.finds.empty());
    f.key(Qt::Key_Down);
    QCOMPARE(f.searcher.typed.last(), QStringLiteral("wind"));
}

void MainBarTest::upAndDownRecallEarlierStrings() {
    BarFixture f;
    f.key(Qt::Key_Up);
    QCOMPARE(f.text().text(), QString());  // nothing entered yet

    for (const char* s : {"alpha", "beta", "gamma"}) {
        f.text().setText(s);
        f.key(Qt::Key_Return);
    }
    f.key(Qt::Key_Up);
    QCOMPARE(f.text().text(), QString());  // Up before any Down empties the bar
    // Down past gamma empties the bar but keeps the place in the history, so the Up that follows
    // gives beta and not gamma. Up on alpha, the first entry, stays there.
    const std::vector<std::pair<Qt::Key, QString>> steps = {
        {Qt::Key_Down, "alpha"}, {Qt::Key_Down, "beta"}, {Qt::Key_Down, "gamma"},
        {Qt::Key_Down, ""},      {Qt::Key_Up, "beta"},   {Qt::Key_Up, "alpha"},
        {Qt::Key_Up, "alpha"},   {Qt::Key_Down, "beta"}};
    for (const auto& [k, expected] : steps) {
        f.key(k);
        QCOMPARE(f.text().text(), expected);
    }
    // Only the three Enters searched; recalling a string does not.
    QCOMPARE(f.searcher.finds.size(), std::size_t(3));
}

// The codes are Windows virtual-key codes, and the mask counts Shift as 1, Ctrl as 2 and Alt as 4.
// Enter, Up and Down carry -1 with and without a modifier, since the bar uses them itself.
void MainBarTest::keysReachTheHotKeyHook_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");  // -1: the key must not reach the hook
    QTest::addColumn<int>("mask");

    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier) << 65 << 0;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 65 << 2;
    QTest::newRow("Alt+X") << int(Qt::Key_X) << int(Qt::AltModifier) << 88 << 4;
    QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << 116 << 1;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 27 << 0;
    QTest::newRow("F12") << int(Qt::Key_F12) << int(Qt::NoModifier) << 123 << 0;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 9 << 0;
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << 37 << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << -1 << 0;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Return) << int(Qt::AltModifier) << -1 << 0;
    QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << -1 << 0;
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << -1 << 0;
    QTest::newRow("Down") << int(Qt::Key_Down) << int(Qt::NoModifier) << -1 << 0;
    QTest::newRow("Shift+Down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << -1 << 0;
}

void MainBarTest::keysReachTheHotKeyHook() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(int, mask);

    BarFixture f;
    f.key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (code < 0)
        QVERIFY(f.hotKeys().empty());
    else
        QCOMPARE(f.hotKeys(), std::vector<Key>{Key(code, mask)});
}

void MainBarTest::typedTextStillReachesTheTextBox() {
    BarFixture f;
    f.type("ab");
    f.key(Qt::Key_Backspace);
    QCOMPARE(f.text().text(), QStringLiteral("a"));
    // Two letters and Backspace make three calls: the hook sees each key, and the text box still
    // acts on it.
    QCOMPARE(f.appKeys.size(), std::size_t(3));
}

void MainBarTest::displayTimerRefreshesTheDrives() {
    BarFixture f;
    QCOMPARE(f.bar.DisplayTimer().interval(), 5000);
    QVERIFY(f.bar.DisplayTimer().isActive());
    // Fires the timer's signal by name instead of waiting five seconds. The cast is needed because
    // the bar hands out its timer as const.
    QMetaObject::invokeMethod(const_cast<QTimer*>(&f.bar.DisplayTimer()), "timeout");
    QCOMPARE(f.searcher.driveUpdates, 1);
}

void MainBarTest::mouseOnTheMenuButton() {
    BarFixture f;
    QLabel& button = f.bar.MenuButton();
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    QTest::mousePress(&button, Qt::RightButton);
    QTest::mouseRelease(&button, Qt::RightButton);
    QTest::mousePress(&button, Qt::MiddleButton);
    // Three presses, one per button, open three menus; the two releases add none.
    QCOMPARE(f.menus, 3);
    QCOMPARE(f.properties, 0);

    // A simulated double click contains ordinary presses as well, so the menus are counted before
    // it and not after.
    QTest::mouseDClick(&button, Qt::LeftButton);
    QCOMPARE(f.properties, 1);
}

void MainBarTest::doubleClickOnTheBarShowsProperties() {
    BarFixture f;
    // The strip below the text box and the button belongs to the window itself.
    QTest::mouseDClick(&f.bar, Qt::LeftButton, {}, QPoint(2, f.bar.height() - 1));
    QCOMPARE(f.properties, 1);
    QCOMPARE(f.menus, 0);
}

void MainBarTest::repaintPlacesTheResults() {
    BarFixture f;
    // Showing the bar has already painted it, so the test counts from here. repaint() paints
    // before it returns, and the next line can compare at once.
    const int before = f.placements;
    f.bar.repaint();
    QCOMPARE(f.placements, before + 1);
}

void MainBarTest::activationPutsTheFocusIntoTheText() {
    BarFixture f;
    // Another window takes the activation first; otherwise activating the bar, which is active
    // already, would change nothing.
    QLineEdit other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    f.bar.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.bar));
    QCOMPARE(QApplication::focusWidget(), &f.text());
}

// The window manager's activation of the bar may arrive after the program hid it (Hide while the
// bar was active, or a rebuild started from a box over it).
void MainBarTest::aLateActivationLeavesAHiddenBarHidden() {
    BarFixture f;
    f.bar.hide();
    // The event is made by hand and sent directly, which stands for a late one from the window
    // manager without depending on its timing.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&f.bar, &activate);
    QVERIFY(!f.bar.isVisible());
}

void MainBarTest::ontopFollowsTheSettingInPlace() {
    BarFixture f;
    f.bar.move(40, 50);
    // Read back instead of assuming 40, 50, since the window manager may have put the bar
    // elsewhere.
    const QPoint place = f.bar.pos();

    f.settings.setOn(Option::AlwaysOnTop, true);
    f.bar.Invalidate();
    QCOMPARE(f.bar.AlwaysOnTopValue(), 1);
    QVERIFY(f.bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, and the window may lose its place. Both checks show
    // that the bar was shown again where it stood.
    QVERIFY(f.bar.isVisible());
    QCOMPARE(f.bar.pos(), place);

    f.settings.setOn(Option::AlwaysOnTop, false);
    f.bar.Invalidate();
    QCOMPARE(f.bar.AlwaysOnTopValue(), 0);
    QVERIFY(!f.bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(f.bar.isVisible());
    QCOMPARE(f.bar.pos(), place);
}

QTEST_MAIN(MainBarTest)
#include "test_mainbar.moc"
