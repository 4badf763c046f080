// The results window over fakes: layout, type-ahead, launching commands, the DOS prompt state,
// and the keys and mouse buttons it hands on.
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "FindDialogHarness.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/VirtualKeys.h"

using namespace zelkor;
using namespace zelkor::test;

namespace {

// Tests name these entries by row number, so their order matters. Row 3 has "win" only in the
// folder above its last part, which tells a match on the last part from a match on the whole path.
// "wind" fits rows 1, 2, 4 and 6, and "windi" row 4 alone.
const QStringList kEntries = {
    QStringLiteral("c:\\old win files"),
    QStringLiteral("c:\\Program Files\\Windmill"),
    QStringLiteral("c:\\windows"),
    QStringLiteral("c:\\windows\\system"),
    QStringLiteral("d:\\games\\WINDING road"),
    QStringLiteral("d:\\twin"),
    QStringLiteral("e:\\wind"),
};

// Keeps the order of the given rows, so an expected list also states the order in which paths
// should come.
QStringList entriesAt(const std::vector<int>& rows) {
    QStringList out;
    for (int row : rows) out << kEntries[row];
    return out;
}

// Decodes as UTF-8, the reverse of the toUtf8() in FakeResults::pathAt, so that recorded paths
// compare equal to kEntries.
QStringList latin1(const QList<QByteArray>& list) {
    QStringList out;
    for (const QByteArray& item : list) out << QString::fromUtf8(item);
    return out;
}

// Types a script into `target`: space-separated keys ("d", "S+d" with Shift, "C+a" with Ctrl,
// "F3", "Down", "Back", "Del", "Space", "Enter", "Esc"); "bar=TEXT" sets the search bar's text.
void typeScript(QWidget& target, FakeSearchBar& bar, const QString& script) {
    // "Enter" is the main Return key; the keypad's Key_Enter has no name here.
    static const QHash<QString, Qt::Key> named = {
        {QStringLiteral("F3"), Qt::Key_F3},          {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Back"), Qt::Key_Backspace}, {QStringLiteral("Del"), Qt::Key_Delete},
        {QStringLiteral("Space"), Qt::Key_Space},    {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Esc"), Qt::Key_Escape},
    };
    for (QString token : script.split(u' ', Qt::SkipEmptyParts)) {
        // The text is written straight into the fake without a key event, as if the bar had
        // changed behind the dialog's back. It cannot hold a space, since the script is split at
        // spaces.
        if (token.startsWith(QStringLiteral("bar="))) {
            bar.text = token.mid(4);
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        if (token.startsWith(QStringLiteral("S+")))
            modifiers = Qt::ShiftModifier;
        if (token.startsWith(QStringLiteral("C+")))
            modifiers = Qt::ControlModifier;
        // One prefix is taken off, so a token carries one modifier at most: "S+C+a" would leave
        // "C+a", which is no key, and fail below.
        if (modifiers)
            token = token.mid(2);
        // Qt's codes for letters and digits are those of the upper-case characters, so "d" gives
        // Key_D and "1" gives Key_1. A longer token that is not in the table gives 0.
        const Qt::Key key =
            named.value(token, Qt::Key(token.length() == 1 ? token.at(0).toUpper().unicode() : 0));
        // A failure here leaves only this function. The calling test is marked as failed but runs
        // on.
        QVERIFY2(key != 0, qPrintable(token));
        // With a modifier, keyClick() first sends a press of the modifier key itself, which is why
        // Shift and Ctrl show up as calls of their own in the expected AppKey lists.
        QTest::keyClick(&target, key, modifiers);
    }
}

using KeyCalls = QList<QPair<int, int>>;

// Copies the calls, in order, into the list type the data columns use, so that QCOMPARE has the
// same type on both sides.
KeyCalls recorded(const std::vector<std::pair<int, int>>& keys) {
    KeyCalls out;
    for (const auto& [code, mask] : keys) out << qMakePair(code, mask);
    return out;
}

}  // namespace

// Each test builds its own FindDialogHarness, so no selection, text or recorded call passes from
// one test to the next. A slot ending in _data fills the table for the slot of the same name
// without that ending, which then runs once per row.
class FindDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // 1440 twips to the inch over 96 dots make 15 twips a pixel, which the pixel sizes below
        // build on. Skipping from initTestCase() skips the whole class, not just the layout tests.
        if (TwipsPerPixelX() != 15 || TwipsPerPixelY() != 15)
            QSKIP("expects 96 dots per inch");
    }

    void controlsAndCaptions() {
        FindDialogHarness h(kEntries);
        QCOMPARE(h.button("OpenAll").text(), QStringLiteral("Open &All Selected"));
        QCOMPARE(h.button("SelectAll").text(), QStringLiteral("&Select All"));
        QCOMPARE(h.button("DosHere").text(), QStringLiteral("&Dos Prompt Here"));
        QCOMPARE(h.findBox().selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(h.findBox().uniformItemSizes());
        // Neither Ontop() nor a setting has been touched yet, so these are the flags the dialog is
        // built with.
        const Qt::WindowFlags flags = h.dialog.windowFlags();
        // The mask leaves the window type alone, without the hint bits that share the same value.
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
        QCOMPARE(h.dialog.size(), QSize(304, 145));  // 4560 x 2175 twips
    }

    void layoutAfterResize_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("width");  // after any spring-back
        QTest::addColumn<int>("listHeight");
        QTest::addColumn<int>("buttonTop");
        QTest::addColumn<int>("selectAllLeft");
        QTest::addColumn<int>("dosHereLeft");
        // In pixels at 15 twips each, inside a border of 4: the list is H - 380 twips high and
        // as wide as the inside, the buttons start where it ends, 100 twips apart where the
        // inside has room for it, closer where not, touching at last. The window springs back
        // to 4380 twips (292 pixels).
        QTest::newRow("wide") << QSize(400, 200) << 400 << 175 << 175 << 106 << 204;
        // The list height is (145 * 15 - 380) / 15 = 119.7, so 120. The inside is 304 - 8 = 296
        // wide and the buttons take 99 + 92 + 101 = 292, which leaves 4 pixels, 2 for each gap: 99
        // + 2 = 101, then 101 + 92 + 2 = 195.
        QTest::newRow("the first size") << QSize(304, 145) << 304 << 120 << 120 << 101 << 195;
        // The inside is 305 wide, and with full gaps the last button ends at 204 + 101 = 305, so
        // it just fits. Wider windows keep these positions.
        QTest::newRow("room for the gaps") << QSize(313, 145) << 313 << 120 << 120 << 106 << 204;
        // The inside is 284 wide, less than the 292 of the buttons. They touch, at 99 and 99 + 92
        // = 191, and do not overlap.
        QTest::newRow("at the minimum") << QSize(292, 145) << 292 << 120 << 120 << 99 << 191;
        // Only the width springs back. The height of 100 stays and gives (1500 - 380) / 15 = 74.7,
        // so 75.
        QTest::newRow("one pixel narrower") << QSize(291, 100) << 292 << 75 << 75 << 99 << 191;
        QTest::newRow("narrow") << QSize(150, 200) << 292 << 175 << 175 << 99 << 191;
        // 20 * 15 - 380 is -80 twips. The list stops at a height of 0, while the buttons follow
        // the sum up to -5 pixels.
        QTest::newRow("lower than the buttons") << QSize(300, 20) << 300 << 0 << -5 << 99 << 191;
    }
    void layoutAfterResize() {
        QFETCH(QSize, size);
        QFETCH(int, width);
        QFETCH(int, listHeight);
        QFETCH(int, buttonTop);
        QFETCH(int, selectAllLeft);
        QFETCH(int, dosHereLeft);
        FindDialogHarness h(kEntries);
        h.dialog.show();
        h.dialog.resize(size);
        // Waits, since the spring-back may come only after resize() has returned; the checks below
        // count on the final width.
        QTRY_COMPARE(h.dialog.width(), width);
        QCOMPARE(h.dialog.height(), size.height());
        // Mapped to the dialog the list starts at the border, while geometry() on the next line is
        // relative to its parent and so starts at 0. The 8 taken off the width are the two
        // borders.
        QCOMPARE(h.findBox().mapTo(&h.dialog, QPoint(0, 0)), QPoint(4, 4));
        QCOMPARE(h.findBox().geometry(), QRect(0, 0, width - 8, listHeight));
        QCOMPARE(h.button("OpenAll").geometry(), QRect(0, buttonTop, 99, 17));
        QCOMPARE(h.button("SelectAll").geometry(), QRect(selectAllLeft, buttonTop, 92, 17));
        QCOMPARE(h.button("DosHere").geometry(), QRect(dosHereLeft, buttonTop, 101, 17));
    }

    // One extent, set once, wider than the list at its first size: the sideways scroll bar shows
    // whatever the number of entries, with or without a vertical scroll bar beside it, and goes
    // once the window is wider than the extent.
    void horizontalScrollBarFollowsTheExtent() {
        // Around the count that just fits the list's height, with a scroll bar below or without.
        for (int count = 1; count <= 16; ++count) {
            QStringList entries;
            for (int i = 0; i < count; ++i) entries << QStringLiteral("c:\\w%1").arg(i);
            // Starts with an empty list, so that the entries arrive through a model reset while
            // the window is already on screen.
            FindDialogHarness h;
            h.dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&h.dialog));
            h.results.setEntries(entries);  // as a new search hands them over
            const QScrollBar& bar = *h.findBox().horizontalScrollBar();
            // The count goes into the message, because a failure inside the loop would not
            // otherwise tell which round it was.
            QTRY_VERIFY2(bar.isVisible(), qPrintable(QString::number(count)));
            // The maximum is what lies beyond the viewport, so adding the viewport's width gives
            // the whole extent. The sum is the same whether or not a vertical scroll bar takes
            // some of the width.
            QTRY_COMPARE(bar.maximum() + h.findBox().viewport()->width(), 505);
            // The inside becomes 692 pixels wide, more than the 505 of the extent even with a
            // vertical scroll bar beside it.
            h.dialog.resize(700, 145);
            QTRY_VERIFY2(!bar.isVisible(), qPrintable(QString::number(count)));
        }
    }

    // At its first size and wider, every button shows whole inside the border.
    void buttonsShowWholeInsideTheBorder_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("the first size") << QSize(304, 145);
        // The inside is 295 wide here, 3 more than the 292 the buttons take together, so they
        // still fit with narrower gaps.
        QTest::newRow("one pixel narrower") << QSize(303, 145);
        QTest::newRow("wide and high") << QSize(640, 480);
    }
    void buttonsShowWholeInsideTheBorder() {
        QFETCH(QSize, size);
        FindDialogHarness h(kEntries);
        h.dialog.resize(size);
        h.dialog.show();
        const QRect inside = h.dialog.rect().marginsRemoved(QMargins(4, 4, 4, 4));
        for (const char* name : {"OpenAll", "SelectAll", "DosHere"}) {
            QPushButton& button = h.button(name);
            // A button's own position is relative to its parent, so it is mapped to the dialog, in
            // whose coordinates the border is measured.
            const QRect shown(button.mapTo(&h.dialog, QPoint(0, 0)), button.size());
            QVERIFY2(inside.contains(shown), name);
        }
    }

    void horizontalExtentIsListWidthPlus200() {
        FindDialogHarness h(kEntries);
        h.dialog.show();
        QListView& list = h.findBox();
        QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 505 - list.viewport()->width());
        h.dialog.resize(600, 145);  // the extent stays
        // The list is now 592 wide, more than the 505 of the extent, so nothing is left to scroll.
        // An extent that grew with the window would keep the maximum above 0.
        QTRY_COMPARE(list.horizontalScrollBar()->maximum(), 0);
    }

    void typeAhead_data() {
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QStringList>("narrowed");
        // Each pair is the key code and the modifier mask, where the rows below show 1 for Shift
        // and 2 for Ctrl.
        QTest::addColumn<KeyCalls>("appKeys");
        const auto row = [](const char* name, const char* searchText, const char* keys,
                            const char* bar, QStringList narrowed, KeyCalls appKeys) {
            QTest::newRow(name) << QString::fromUtf8(searchText) << QString::fromUtf8(keys)
                                << QString::fromUtf8(bar) << narrowed << appKeys;
        };
        // Each letter is added to the text so far, and the whole text is narrowed by again:
        // "wind", then "windi". Letters used this way do not reach AppKey.
        row("letters extend the bar's text", "win", "d i", "windi", {"wind", "windi"}, {});
        // The Shift and Ctrl keys are keys of their own, handed to AppKey.
        row("Shift letter upper-case", "win", "S+d", "winD", {"winD"}, {{16, 1}});
        row("Shift digit stays a digit", "win", "S+1 2", "win12", {"win1", "win12"}, {{16, 1}});
        row("space bar", "old", "Space", "old ", {"old "}, {});
        // With a | in the bar, the same keys that would have been typed go to AppKey instead: 68
        // is D, 49 is 1 and 32 is the space bar. The list is not narrowed.
        row("bar with | keeps letters out", "win|sys", "d 1 Space", "win|sys", {},
            {{68, 0}, {49, 0}, {32, 0}});
        row("Ctrl letter goes to AppKey", "win", "C+a", "win", {}, {{17, 2}, {65, 2}});
        // After F3 the bar is changed to "sys", yet the next letter gives "windi": the dialog goes
        // on from the text it keeps itself and overwrites the bar.
        row("function key keeps the text", "win", "d F3 bar=sys i", "windi", {"wind", "windi"},
            {{114, 0}});
        // The counterpart to F3: the kept text is gone, so the next letter starts from what the
        // bar holds now, "sys" + "i". The rows for Backspace, Delete, Esc and Enter work the same
        // way.
        row("arrow empties the text", "win", "d Down bar=sys i", "sysi", {"wind", "sysi"},
            {{40, 0}});
        row("Backspace empties the text", "win", "d Back bar=sys i", "sysi", {"wind", "sysi"},
            {{8, 0}});
        row("Delete empties the text", "win", "d Del bar=sys i", "sysi", {"wind", "sysi"},
            {{46, 0}});
        row("Esc empties the text, reaching AppKey twice", "win", "d Esc bar=sys i", "sysi",
            {"wind", "sysi"}, {{27, 0}, {27, 0}});
        row("Enter empties the text, not reaching AppKey", "win", "d Enter bar=sys i", "sysi",
            {"wind", "sysi"}, {});
    }
    void typeAhead() {
        QFETCH(QString, searchText);
        QFETCH(QString, keys);
        QFETCH(QString, bar);
        QFETCH(QStringList, narrowed);
        QFETCH(KeyCalls, appKeys);
        FindDialogHarness h(kEntries);
        // Enter in a script launches. With this option off the launch leaves the bar alone, so its
        // text changes only by typing and by "bar=".
        h.settings.setOn(Option::ClearAfterLaunch, false);
        h.searchBar.text = searchText;
        typeScript(h.findBox(), h.searchBar, keys);
        QCOMPARE(h.searchBar.text, bar);
        // Compares the texts asked for, not the entries left: "sysi" after "wind" fits no entry,
        // and the text is still recorded.
        QCOMPARE(h.results.narrowed, narrowed);
        QCOMPARE(recorded(h.keys), appKeys);
    }

    // As a keyboard sends them: Shift makes "!" of the 1 key and ")" of the 0 key.
    void shiftedDigitRowTypesTheDigit_data() {
        QTest::addColumn<int>("key");
        // The scan code stands for the physical key, 10 for the 1 key and 19 for the 0 key,
        // whatever character Shift makes of it.
        QTest::addColumn<quint32>("scanCode");
        QTest::addColumn<QString>("bar");
        QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << 10u << "win1";
        QTest::newRow("Shift+0") << int(Qt::Key_ParenRight) << 19u << "win0";
    }
    void shiftedDigitRowTypesTheDigit() {
        QFETCH(int, key);
        QFETCH(quint32, scanCode);
        QFETCH(QString, bar);
        FindDialogHarness h(kEntries);
        h.searchBar.text = QStringLiteral("win");
        // The event is built by hand because keyClick() takes no scan code. No text is passed, so
        // the digit has to come from the key and scan code.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier, scanCode, 0, 0);
        QApplication::sendEvent(&h.findBox(), &press);
        QCOMPARE(h.searchBar.text, bar);
    }

    void typeAheadNarrowsByLastPartIgnoringCase() {
        FindDialogHarness h(kEntries);
        h.searchBar.text = QStringLiteral("win");
        QTest::keyClick(&h.findBox(), Qt::Key_D);
        // Row 3 is out because "windows" is only its parent folder, and row 5 because "twin" has
        // no "wind". Row 4 stays despite its capitals.
        QCOMPARE(h.results.entries(), entriesAt({1, 2, 4, 6}));
        QTest::keyClick(&h.findBox(), Qt::Key_I);
        QCOMPARE(h.results.entries(), entriesAt({4}));
        QTest::keyClick(&h.findBox(), Qt::Key_X);  // empties the list, without a message
        QCOMPARE(h.results.rowCount(), 0);
        QVERIFY(h.messages.shown.empty());
        QCOMPARE(h.searchBar.text, QStringLiteral("windix"));
    }

    void newSearchGoesOnFromPreviousTypeAhead() {
        FindDialogHarness h(kEntries);
        h.searchBar.text = QStringLiteral("win");
        QTest::keyClick(&h.findBox(), Qt::Key_D);
        // The bar now differs from the kept text "wind", so the result below shows which of the
        // two the next letter extends.
        h.searchBar.text = QStringLiteral("sys");
        h.results.setEntries(kEntries);
        // Neither the new entries nor showing the window again empties the kept text: "wind" + "i"
        // wins over "sys" + "i".
        h.dialog.showResults();
        QTest::keyClick(&h.findBox(), Qt::Key_I);
        QCOMPARE(h.searchBar.text, QStringLiteral("windi"));
    }

    void dirSelect_data() {
        QTest::addColumn<QList<int>>("selected");
        // The argument for DirSelect(): the rows with 1 expect paths to be opened, those with 2 a
        // DOS prompt.
        QTest::addColumn<int>("LM");
        QTest::addColumn<bool>("clearAfterLaunch");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("bar");
        const QStringList none;
        // Opening with nothing selected launches nothing but still clears the bar.
        QTest::newRow("open none, bar cleared")
            << QList<int>{} << 1 << true << none << none << false << "";
        QTest::newRow("open one") << QList<int>{2} << 1 << true << entriesAt({2}) << none << false
                                  << "";
        // Selected in the order 4, 0, 2 but opened as 0, 2, 4: the list's order counts, not that
        // of the clicks.
        QTest::newRow("open three in list order")
            << QList<int>{4, 0, 2} << 1 << true << entriesAt({0, 2, 4}) << none << false << "";
        QTest::newRow("open one, bar kept")
            << QList<int>{1} << 1 << false << entriesAt({1}) << none << false << "win";
        QTest::newRow("prompt in one")
            << QList<int>{3} << 2 << true << none << entriesAt({3}) << false << "";
        // The refusal starts no prompt at all, not even for the first entry, yet the bar is
        // cleared as after a launch.
        QTest::newRow("prompt for two refused")
            << QList<int>{0, 1} << 2 << true << none << none << true << "";
        // The option is off in this row, so the kept "win" says nothing about clearing when no
        // entry is selected.
        QTest::newRow("prompt with none selected starts nothing")
            << QList<int>{} << 2 << false << none << none << false << "win";
    }
    void dirSelect() {
        QFETCH(QList<int>, selected);
        QFETCH(int, LM);
        QFETCH(bool, clearAfterLaunch);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, prompts);
        QFETCH(bool, refused);
        QFETCH(QString, bar);
        FindDialogHarness h(kEntries);
        h.settings.setOn(Option::ClearAfterLaunch, clearAfterLaunch);
        h.searchBar.text = QStringLiteral("win");
        // The inner braces build the vector from the QList's iterators; the last row given becomes
        // the current one.
        h.selectRows({selected.begin(), selected.end()});
        h.dialog.DirSelect(LM);
        QCOMPARE(latin1(h.opener.opened), opened);
        QCOMPARE(latin1(h.opener.prompts), prompts);
        if (refused) {
            // Must come before the lines that read shown[0]: a failed QCOMPARE leaves the test, so
            // an empty list is never indexed.
            QCOMPARE(h.messages.shown.size(), size_t(1));
            QCOMPARE(h.messages.shown[0].text,
                     QStringLiteral("Multiple Dos Prompt Launch Not Supported"));
            QCOMPARE(h.messages.shown[0].buttons, MessageButtons::Ok);
            QCOMPARE(h.messages.shown[0].title, QStringLiteral("Zelkor!"));
        } else {
            QVERIFY(h.messages.shown.empty());
        }
        QCOMPARE(h.searchBar.text, bar);
    }

    void buttonsRunTheirCommands() {
        FindDialogHarness h(kEntries);
        h.dialog.show();
        h.selectRows({5});
        QTest::mouseClick(&h.button("DosHere"), Qt::LeftButton);
        QCOMPARE(latin1(h.opener.prompts), entriesAt({5}));
        // Row 5 is still selected from the first click, so this also shows that using a button
        // leaves the selection as it was.
        QTest::mouseClick(&h.button("OpenAll"), Qt::LeftButton);
        QCOMPARE(latin1(h.opener.opened), entriesAt({5}));
        QTest::mouseClick(&h.button("SelectAll"), Qt::LeftButton);
        QCOMPARE(h.findBox().selectionModel()->selectedRows().size(), kEntries.size());
    }

    // As in a Windows dialog, Enter clicks the button that has the focus; the space bar still
    // does.
    void keysOnAFocusedButtonClickIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<int>("selected");
        // Row 5 counted from 0, the entry "d:\twin".
        const QStringList fifth = entriesAt({5});
        QTest::newRow("Enter on OpenAll")
            << "OpenAll" << int(Qt::Key_Return) << fifth << QStringList() << 1;
        QTest::newRow("keypad Enter on OpenAll")
            << "OpenAll" << int(Qt::Key_Enter) << fifth << QStringList() << 1;
        QTest::newRow("Enter on DosHere")
            << "DosHere" << int(Qt::Key_Return) << QStringList() << fifth << 1;
        // The only row where the selection grows: from the one entry chosen beforehand to all 7.
        QTest::newRow("Enter on SelectAll") << "SelectAll" << int(Qt::Key_Return) << QStringList()
                                            << QStringList() << int(kEntries.size());
        QTest::newRow("Space on DosHere")
            << "DosHere" << int(Qt::Key_Space) << QStringList() << fifth << 1;
    }
    void keysOnAFocusedButtonClickIt() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QStringList, opened);
        QFETCH(QStringList, prompts);
        QFETCH(int, selected);
        FindDialogHarness h(kEntries);
        h.dialog.show();
        h.selectRows({5});
        // The bytes behind qPrintable() live until the end of this statement, long enough for the
        // lookup by name.
        QPushButton& target = h.button(qPrintable(button));
        target.setFocus();
        QTest::keyClick(&target, Qt::Key(key));
        QCOMPARE(latin1(h.opener.opened), opened);
        QCOMPARE(latin1(h.opener.prompts), prompts);
        QCOMPARE(h.findBox().selectionModel()->selectedRows().size(), selected);
        // Enter and the space bar are used up by the button and do not go to AppKey, unlike Esc.
        QVERIFY(h.keys.empty());
    }

    // As in a Windows list box: a movement key without Shift or Ctrl leaves the current entry
    // alone selected, also where it does not move; with Shift or Ctrl it extends or only moves.
    void movementKeysAfterSelectAll_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("newCurrent");
        const int last = int(kEntries.size()) - 1;
        QList<int> all;
        for (int row = 0; row <= last; ++row) all << row;
        // Everything is selected beforehand and Home has nowhere to go, so the other entries must
        // be dropped without any change of the current one.
        QTest::newRow("Home on the first") << 0 << int(Qt::Key_Home) << 0 << QList<int>{0} << 0;
        QTest::newRow("Home from the middle") << 3 << int(Qt::Key_Home) << 0 << QList<int>{0} << 0;
        QTest::newRow("End on the last")
            << last << int(Qt::Key_End) << 0 << QList<int>{last} << last;
        QTest::newRow("Up on the first") << 0 << int(Qt::Key_Up) << 0 << QList<int>{0} << 0;
        QTest::newRow("Down on the last")
            << last << int(Qt::Key_Down) << 0 << QList<int>{last} << last;
        QTest::newRow("Page Up on the first")
            << 0 << int(Qt::Key_PageUp) << 0 << QList<int>{0} << 0;
        QTest::newRow("Down from the first") << 0 << int(Qt::Key_Down) << 0 << QList<int>{1} << 1;
        // The anchor is the entry made current at the start, row 0, so the range up to the last
        // row takes in everything.
        QTest::newRow("Shift+End extends from the anchor")
            << 0 << int(Qt::Key_End) << int(Qt::ShiftModifier) << all << last;
        // Ctrl leaves all 7 entries selected and only takes the current entry from row 3 to row 0.
        QTest::newRow("Ctrl+Home moves only")
            << 3 << int(Qt::Key_Home) << int(Qt::ControlModifier) << all << 0;
    }
    void movementKeysAfterSelectAll() {
        QFETCH(int, current);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, selected);
        QFETCH(int, newCurrent);
        FindDialogHarness h(kEntries);
        h.dialog.show();
        QListView& list = h.findBox();
        list.setFocus();
        // Sets the current entry and the anchor before everything is selected. The expected rows
        // rely on Select_All() leaving the current entry in place: from 0, Down must end on 1.
        list.selectionModel()->setCurrentIndex(h.results.index(current),
                                               QItemSelectionModel::ClearAndSelect);
        h.dialog.Select_All();
        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QList<int> rows;
        for (const QModelIndex& index : list.selectionModel()->selectedRows()) rows << index.row();
        // selectedRows() promises no order, so the rows are sorted before they are compared.
        std::sort(rows.begin(), rows.end());
        QCOMPARE(rows, selected);
        QCOMPARE(list.currentIndex().row(), newCurrent);
    }

    void dosPromptStateFollowsTheSelection() {
        FindDialogHarness h(kEntries);
        QPushButton& dosHere = h.button("DosHere");
        QVERIFY(!dosHere.isEnabled());  // at first disabled, the menu item shown
        QVERIFY(h.dialog.findDosPromptVisible());

        // Checks the button and the menu item together, since both must follow the same rule once
        // the selection has changed.
        const auto expect = [&](bool on) {
            QCOMPARE(dosHere.isEnabled(), on);
            QCOMPARE(h.dialog.findDosPromptVisible(), on);
        };
        h.selectRows({0});
        expect(true);
        h.selectRows({0, 1});
        expect(false);
        h.selectRows({1});
        expect(true);
        // The current entry deselected: a current entry and none selected.
        h.findBox().selectionModel()->select(h.results.index(1), QItemSelectionModel::Deselect);
        // Still on with nothing selected, because there is a current entry. The prompt is offered
        // for no more than one selected entry, provided that one is current.
        expect(true);
        h.findBox().selectionModel()->clearCurrentIndex();
        h.findBox().selectionModel()->select(h.results.index(1), QItemSelectionModel::Select);
        expect(false);  // no current entry
        h.dialog.Select_All();
        // NoUpdate gives the list a current entry while all 7 stay selected, so it is the number
        // selected that turns the prompt off here.
        h.findBox().selectionModel()->setCurrentIndex(h.results.index(0),
                                                      QItemSelectionModel::NoUpdate);
        expect(false);
    }

    void narrowingLeavesTheDosPromptState() {
        FindDialogHarness h(kEntries);
        h.selectRows({2, 5});  // windows, twin: two selected
        QVERIFY(!h.button("DosHere").isEnabled());
        h.searchBar.text = QStringLiteral("window");
        // "window" + "s" fits only row 2, which becomes row 0. Row 5, the other selected entry, is
        // removed.
        QTest::keyClick(&h.findBox(), Qt::Key_S);  // one of them stays, still selected
        QCOMPARE(h.results.entries(), entriesAt({2}));
        QVERIFY(h.findBox().selectionModel()->isRowSelected(0));
        // One selected entry would normally turn the prompt on. Narrowing does not work the state
        // out anew, so it stays off as it was with two.
        QVERIFY(!h.button("DosHere").isEnabled());
        QVERIFY(!h.dialog.findDosPromptVisible());
    }

    void extendedSelectionByMouse() {
        FindDialogHarness h(kEntries);
        h.dialog.show();
        QListView& list = h.findBox();
        // Clicks go to the viewport, in whose coordinates visualRect() answers.
        const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
            QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                              list.visualRect(h.results.index(row)).center());
        };
        const auto selected = [&] {
            QList<int> rows;
            for (const QModelIndex& index : list.selectionModel()->selectedRows()) {
                rows << index.row();
            }
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        click(1, {});
        // The plain click on 1 set the anchor, so Shift+click selects everything from there to 3.
        click(3, Qt::ShiftModifier);
        QCOMPARE(selected(), (QList<int>{1, 2, 3}));
        // Ctrl+click toggles a single entry: 5 is added here and 2 is taken out below, with the
        // others left alone.
        click(5, Qt::ControlModifier);
        QCOMPARE(selected(), (QList<int>{1, 2, 3, 5}));
        click(2, Qt::ControlModifier);
        QCOMPARE(selected(), (QList<int>{1, 3, 5}));
        click(0, {});
        QCOMPARE(selected(), (QList<int>{0}));
    }

    void escReachesAppKeyTwiceFromTheList() {
        FindDialogHarness h(kEntries);
        h.dialog.show();
        QTest::keyClick(&h.findBox(), Qt::Key_Escape, Qt::ShiftModifier);
        // The press of Shift comes first, then Esc twice with Shift in the mask: once from the
        // dialog's preview and once from the list's own key handling.
        QCOMPARE(recorded(h.keys), (KeyCalls{{16, 1}, {27, 1}, {27, 1}}));
        h.keys.clear();
        QTest::keyClick(&h.button("SelectAll"), Qt::Key_Escape);  // the preview alone
        QTest::keyClick(&h.button("SelectAll"), Qt::Key_D);       // not Esc: nothing
        QCOMPARE(recorded(h.keys), (KeyCalls{{27, 0}}));
    }

    void keysWithoutAHotKeyDispatcherDoNothing() {
        FindDialogHarness h(kEntries);
        // Shares the harness's fakes but has an empty hook, and is declared after the harness so
        // that it goes before them.
        FindDialog bare({h.results, h.opener, h.searchBar, h.settings, h.messages, AppKeyHook()});
        QListView& list = *bare.findChild<QListView*>(QStringLiteral("FindBox"));
        // Keys that would otherwise reach AppKey. Nothing is compared afterwards: the test passes
        // if each key press returns normally.
        QTest::keyClick(&list, Qt::Key_Escape);
        QTest::keyClick(&list, Qt::Key_F1);
        QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
    }

    void enterAndDoubleClickOpen() {
        FindDialogHarness h(kEntries);
        h.dialog.show();
        h.selectRows({1, 3});
        QTest::keyClick(&h.findBox(), Qt::Key_Return);
        QCOMPARE(latin1(h.opener.opened), entriesAt({1, 3}));
        QVERIFY(h.keys.empty());
        // Emptied so that the check at the end counts only what the mouse opened.
        h.opener.opened.clear();
        QListView& list = h.findBox();
        const QPoint at = list.visualRect(h.results.index(4)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);  // a double click's first half
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        // Exactly one path: the first click only selects row 4 alone, dropping 1 and 3, and the
        // double click opens it.
        QCOMPARE(latin1(h.opener.opened), entriesAt({4}));
    }

    void rightButtonOpensTheMenuAndLeavesTheSelection() {
        FindDialogHarness h(kEntries);
        QList<QPoint> menus;
        h.dialog.setResultsMenuHook([&](const QPoint& pos) { menus << pos; });
        h.dialog.show();
        h.selectRows({0});
        QListView& list = h.findBox();
        const QPoint at = list.visualRect(h.results.index(3)).center();
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, at);
        // The hook is given the position on the screen, not the one within the list.
        QCOMPARE(menus, QList<QPoint>{list.viewport()->mapToGlobal(at)});
        // The click was on row 3, but both the selection and the current entry stay on row 0.
        QCOMPARE(list.selectionModel()->selectedRows(), QModelIndexList{h.results.index(0)});
        QCOMPARE(list.currentIndex(), h.results.index(0));
    }

    void showResultsActivatesWithTheFirstEntrySelected() {
        FindDialogHarness h(kEntries);
        // Called without show() beforehand, since showing the window is part of its work.
        h.dialog.showResults();
        QVERIFY(h.dialog.isVisible());
        QListView& list = h.findBox();
        // Waits, because the window system may activate the window only after showResults() has
        // returned.
        QTRY_COMPARE(QApplication::focusWidget(), &list);
        QCOMPARE(list.currentIndex(), h.results.index(0));
        QCOMPARE(list.selectionModel()->selectedRows(), QModelIndexList{h.results.index(0)});
        QVERIFY(h.button("DosHere").isEnabled());
        // Keys work at once: Down, then Enter opens the second entry.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Down moved from row 0 to row 1 and selected it alone; had row 0 stayed selected, two
        // paths would be opened.
        QCOMPARE(latin1(h.opener.opened), entriesAt({1}));
    }

    void selectAllIsOneRange() {
        FindDialogHarness h(kEntries);
        h.dialog.Select_All();
        const QItemSelection selection = h.findBox().selectionModel()->selection();
        // One range from row 0 to row 6. Selecting the same rows one by one could leave many
        // ranges behind, a cost that grows with the list.
        QCOMPARE(selection.size(), 1);
        QCOMPARE(selection.front().top(), 0);
        QCOMPARE(selection.front().bottom(), int(kEntries.size()) - 1);
        // The reset also drops the old selection, so anything selected afterwards could only come
        // from the next call.
        h.results.setEntries({});
        h.dialog.Select_All();  // an empty list: nothing to select
        QVERIFY(!h.findBox().selectionModel()->hasSelection());
    }

    // No taskbar button, and no way back once minimized: the window offers no minimize and
    // comes back when the window manager minimizes it anyway, also after Ontop's flag change.
    void comesBackWhenMinimized() {
        FindDialogHarness h(kEntries);
        h.dialog.show();
        // Called before the checks because changing a window's flags could bring the minimize
        // button back or lose the handling of a minimized window.
        h.dialog.Ontop();
        QVERIFY(!(h.dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QVERIFY(h.dialog.testAttribute(Qt::WA_X11NetWmWindowTypeToolBar));
        // Plays the part of the window manager; the return may come a little later, so the next
        // check waits for it.
        h.dialog.setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(!h.dialog.isMinimized());
        QVERIFY(h.dialog.isVisible());
    }

    void ontopKeepsVisibilityAndPlace() {
        FindDialogHarness h(kEntries);
        h.dialog.move(120, 80);
        h.dialog.show();
        // Qt hides a shown window when its flags are set, so it takes a new show and the old
        // position to leave the user with the same window.
        h.dialog.Ontop();
        QVERIFY(h.dialog.isVisible());
        QCOMPARE(h.dialog.pos(), QPoint(120, 80));
        // No setting was turned on, so calling Ontop() must not put the window on top by itself.
        QVERIFY(!(h.dialog.windowFlags() & Qt::WindowStaysOnTopHint));
    }
};

// Creates the QApplication and runs the slots. The moc output is included below because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(FindDialogTest)
#include "test_finddialog.moc"
