// The program menu, the results menu and the Help window on a running program over fakes.
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include "ProgramFixture.h"
#include "SeenProgram.h"
#include "windows/FindDialog.h"
#include "windows/Help.h"

using namespace zelkor;
using test::kBar;
using test::kBarHidden;
using test::kResults;
using test::Program;
using test::seen;
using test::startWithTrayIcon;

namespace {

// Neither pointer is checked, so the program must have been started before this is called.
QListView& findBox(Program& p) {
    return *p.app->findDialog()->findChild<QListView*>(QStringLiteral("FindBox"));
}

// An item view gets its mouse events through its viewport, so the press is sent there. The press
// alone opens the menu, without a release.
void rightPressInTheResults(Program& p) {
    QTest::mousePress(findBox(p).viewport(), Qt::RightButton, {}, QPoint(5, 5));
}

// Each opened menu as its visible items and its default item.
QStringList opened(const Program& p) {
    QStringList out;
    // One text for each menu, such as "findOpenAll findsep1 findSelectAll / findOpenAll", lets a
    // whole series of menus be compared at once.
    for (const auto& menu : p.popups.popups)
        out << menu.items.join(u' ') + QStringLiteral(" / ") + menu.defaultItem;
    return out;
}

// With the bar shown, Hide is offered instead of UnHide, and Properties is the default item.
const QString kFull = QStringLiteral(
    "zelkorProperties zelkorRemWinPos zelkorHide zelkorsep1 zelkorTitleBar zelkorSystemTray "
    "zelkorsep2 zelkorHelp zelkorExit / zelkorProperties");
// With the bar hidden, the title bar and tray items go, along with the separator above them, and
// UnHide becomes the default.
const QString kBarHiddenSet = QStringLiteral(
    "zelkorProperties zelkorRemWinPos zelkorUnhide zelkorsep2 zelkorHelp zelkorExit / "
    "zelkorUnhide");

}  // namespace

// Each test starts the program in one of the states kBar, kBarHidden or kResults and opens menus
// by mouse presses or through the fake tray. The fake popups record which items were visible and
// carry out the item named in choose, so that name has to be set before the menu opens.
class MenusAndHelpTest : public QObject {
    Q_OBJECT

private slots:
    void itemsFollowTheOpener();
    void theMenuForAHostFollowsTheBar();
    void captionsAndShortcutTexts();
    void eachItemCarriesOutItsCommand_data();
    void eachItemCarriesOutItsCommand();
    void checkMarksFollowTheSettings();
    void resultsMenuOffersTheDosPromptWithItsButton_data();
    void resultsMenuOffersTheDosPromptWithItsButton();
    void rememberWindowPosFromTheTrayWithTheBarHidden();
    void helpWindowShowsNameVersionAndKeys();
};

// One opener after another: each sets its own items, whatever the one before left.
void MenusAndHelpTest::itemsFollowTheOpener() {
    Program p;
    startWithTrayIcon(p, kBar);
    QTest::mousePress(&p.bar().MenuButton(), Qt::RightButton);
    p.tray.click(517);
    p.app->commands()->HideSearchBar();
    // Choosing UnHide brings the bar back, which the following press on its button and the typing
    // need.
    p.popups.choose = QStringLiteral("zelkorUnhide");
    p.tray.click(517);
    QVERIFY(p.bar().isVisible());
    QTest::mousePress(&p.bar().MenuButton(), Qt::LeftButton);
    // The search fills and opens the results window, whose own menu is the last one opened.
    p.typeInBar(QStringLiteral("zebra"));
    rightPressInTheResults(p);

    // In order: right press on the bar's button, the tray, the tray with the bar hidden, left
    // press on the button, and the results. The fourth menu must be full again after the short
    // third one.
    QCOMPARE(opened(p), (QStringList{kFull, kFull, kBarHiddenSet, kFull,
                                     "findOpenAll findDosPrompt findsep1 findSelectAll / "
                                     "findOpenAll"}));
    QCOMPARE(p.popups.popups.back().menu, QStringLiteral("findpopup"));
}

// A tray host that draws the menu itself shows the program menu as it stands.
void MenusAndHelpTest::theMenuForAHostFollowsTheBar() {
    Program p;
    startWithTrayIcon(p, kBar);
    QMenu* menu = p.tray.hostMenu;
    // The host holds the program's own menu object, not a copy, so later changes to its items
    // reach the host by themselves.
    QCOMPARE(menu, &p.app->commands()->menus().zelkorMenu);
    // Reads the items straight from the actions, because nothing is recorded as a popup when the
    // host draws the menu.
    const auto items = [menu] {
        QStringList names;
        for (const QAction* action : menu->actions()) {
            if (action->isVisible())
                names << action->objectName();
        }
        return names.join(u' ') + QStringLiteral(" / ") + menu->defaultAction()->objectName();
    };
    QCOMPARE(items(), kFull);
    // No menu is opened in between: the items have to change when the bar is hidden or shown, not
    // when the menu is next opened.
    p.app->commands()->AppKey(123, 0);  // F12
    QCOMPARE(items(), kBarHiddenSet);
    p.app->commands()->ShowSearchBar();
    QCOMPARE(items(), kFull);
}

// A tab parts a caption from the shortcut text shown beside it.
void MenusAndHelpTest::captionsAndShortcutTexts() {
    Program p;
    startWithTrayIcon(p, kBar);
    ProgramMenus& menus = p.app->commands()->menus();
    QStringList items;
    // Takes in hidden actions as well, so Hide and UnHide both appear in the list.
    for (QMenu* menu : {&menus.zelkorMenu, &menus.findpopup}) {
        QVERIFY(menu->title().isEmpty());
        for (const QAction* action : menu->actions())
            items << action->objectName() + u'=' + (action->isSeparator() ? "-" : action->text());
    }
    // Only Hide, Title Bar and Help have a tab and thus a shortcut text. The keys in brackets
    // after Properties and Exit are plain parts of the captions.
    QCOMPARE(items, (QStringList{
                        "zelkorProperties=Properties (F10)", "zelkorRemWinPos=Remember Window Pos",
                        "zelkorUnhide=UnHide", "zelkorHide=Hide\tF12", "zelkorsep1=-",
                        "zelkorTitleBar=Title Bar\tF2", "zelkorSystemTray=System Tray Icon",
                        "zelkorsep2=-", "zelkorHelp=Help\tF1", "zelkorExit=E&xit (Alt-X)",
                        "findOpenAll=Open &All Selected", "findDosPrompt=&Dos Prompt Here",
                        "findsep1=-", "findSelectAll=&Select All"}));
}

// The after column lists what is seen of the program once the command is done, in the order in
// which seen reports it, followed by the programs that were started.
void MenusAndHelpTest::eachItemCarriesOutItsCommand_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("after");

    using L = QStringList;
    QTest::newRow("Properties") << "zelkorProperties" << kBar
                                << L{"bar",     "text=zebra",   "SystemTray",
                                     "paths=3", "properties=1", "tray=add"};
    // Starts from the hidden bar, since the item is offered only then.
    QTest::newRow("UnHide") << "zelkorUnhide" << kBarHidden
                            << L{"bar", "text=zebra", "SystemTray", "paths=3", "tray=add"};
    // The bar alone: the results window and the search text stay.
    QTest::newRow("Hide") << "zelkorHide" << kResults
                          << L{"results", "text=zebra", "SystemTray", "paths=3", "tray=add"};
    QTest::newRow("Title Bar") << "zelkorTitleBar" << kBar
                               << L{"bar",        "text=zebra", "TitleBar",
                                    "SystemTray", "paths=3",    "tray=add"};
    // Both effects are expected: the setting is gone from the list and the icon is removed from
    // the tray.
    QTest::newRow("System Tray Icon")
        << "zelkorSystemTray" << kBar << L{"bar", "text=zebra", "paths=3", "tray=add,remove"};
    QTest::newRow("Help") << "zelkorHelp" << kBar
                          << L{"help", "bar", "text=zebra", "SystemTray", "paths=3", "tray=add"};
    // The icon is taken away on the way out, but the setting stays on for the next start.
    QTest::newRow("Exit") << "zelkorExit" << kBar << L{"bar",     "text=zebra",      "SystemTray",
                                                       "paths=3", "tray=add,remove", "ended"};
    // Opening hides the results window.
    const L opened{"bar", "text=zebra", "SystemTray", "paths=3", "tray=add"};
    // L(opened) makes a copy to append to, since opened is const and serves two rows. The text
    // ends after "in " because no working directory is given.
    QTest::newRow("Open All Selected")
        << "findOpenAll" << kResults
        << (L(opened) << "started <folder>/explorer /n,\"c:\\zebra\" in ");
    // Here the directory is passed as the working directory and not on the command line.
    QTest::newRow("Dos Prompt Here")
        << "findDosPrompt" << kResults << (L(opened) << "started command.com in c:\\zebra");
    // Unlike the two commands before it, this one leaves the results window open.
    QTest::newRow("Select All") << "findSelectAll" << kResults
                                << L{"results",    "bar",     "text=zebra", "rows=3",
                                     "SystemTray", "paths=3", "tray=add"};
}

void MenusAndHelpTest::eachItemCarriesOutItsCommand() {
    QFETCH(QString, item);
    QFETCH(int, state);
    QFETCH(QStringList, after);

    Program p;
    startWithTrayIcon(p, state);
    p.popups.choose = item;
    // The start of the item's name tells which menu holds it: find for the results menu, otherwise
    // the program menu through the tray.
    if (item.startsWith(QStringLiteral("find")))
        rightPressInTheResults(p);
    else
        p.tray.click(517);

    QStringList now;
    // QTRY_COMPARE calls this again until the texts match, so the list is built afresh each time.
    const auto view = [&] {
        now = seen(p);
        // Where the focus goes after a menu is the window system's.
        now.removeAll(QStringLiteral("focus in search"));
        // The fixture's folder is replaced by a fixed word, because its path is not known when the
        // rows are written.
        for (const auto& started : p.starter.started)
            now << "started " +
                       QString::fromUtf8(started.commandLine).replace(p.folder(), "<folder>") +
                       " in " + QString::fromUtf8(started.workingDirectory);
        // Joined into one text, so that a failure prints the whole state and not just the first
        // entry that differs.
        return now.join(u'|');
    };
    QTRY_COMPARE(view(), after.join(u'|'));
}

// The Title Bar mark shows the bar's title bar, the System Tray Icon mark the setting; the tray
// sets its mark afresh before it opens the menu.
void MenusAndHelpTest::checkMarksFollowTheSettings() {
    Program p;
    startWithTrayIcon(p, kBar);
    ProgramMenus& menus = p.app->commands()->menus();
    QVERIFY(!menus.zelkorTitleBar->isChecked());
    QVERIFY(menus.zelkorSystemTray->isChecked());

    p.app->commands()->AppKey(113, 0);  // F2
    QVERIFY(menus.zelkorTitleBar->isChecked());
    // Toggled off and on again, so the last part starts with the setting on.
    p.app->commands()->ToggleSystemTrayOption();
    QVERIFY(!menus.zelkorSystemTray->isChecked());
    p.app->commands()->ToggleSystemTrayOption();
    QVERIFY(menus.zelkorSystemTray->isChecked());

    // Puts the mark wrong by hand while the setting stays on, to see whether the tray corrects it.
    menus.zelkorSystemTray->setChecked(false);
    bool markedWhenOpen = false;
    // The mark is read at the moment the menu opens; read after the click, it could have been
    // corrected too late for the user to see.
    p.popups.onPopup = [&] { markedWhenOpen = menus.zelkorSystemTray->isChecked(); };
    p.tray.click(517);
    QVERIFY(markedWhenOpen);
}

// The prompt opens in one directory, so it is offered for exactly one selected row.
void MenusAndHelpTest::resultsMenuOffersTheDosPromptWithItsButton_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("offered");
    QTest::newRow("one") << QList<int>{1} << true;
    QTest::newRow("two") << QList<int>{0, 2} << false;
    QTest::newRow("all") << QList<int>{0, 1, 2} << false;
}

void MenusAndHelpTest::resultsMenuOffersTheDosPromptWithItsButton() {
    QFETCH(QList<int>, rows);
    QFETCH(bool, offered);

    Program p;
    startWithTrayIcon(p, kResults);
    QItemSelectionModel& selection = *findBox(p).selectionModel();
    // Select adds to what is already selected, so the selection is cleared first. Rows 0 and 2
    // then make two separate selected rows.
    selection.clearSelection();
    for (int row : rows)
        selection.select(findBox(p).model()->index(row, 0), QItemSelectionModel::Select);
    // The press has to leave the selection alone. If it selected a single row instead, the prompt
    // would be offered in the "two" and "all" rows and they would fail.
    rightPressInTheResults(p);

    // The button and the menu item are checked against the same value, so they cannot drift apart.
    const auto* button = p.app->findDialog()->findChild<QPushButton*>(QStringLiteral("DosHere"));
    QCOMPARE(button->isEnabled(), offered);
    QCOMPARE(p.popups.popups.back().items.contains(QStringLiteral("findDosPrompt")), offered);
}

// The bar's place is clamped and stored also while the bar is hidden.
void MenusAndHelpTest::rememberWindowPosFromTheTrayWithTheBarHidden() {
    Program p;
    startWithTrayIcon(p, kBarHidden);
    // Moves the hidden bar beyond the top left corner; the command has to bring -40 and -30 both
    // back to 0.
    p.bar().move(-40, -30);
    p.popups.choose = QStringLiteral("zelkorRemWinPos");
    p.tray.click(517);

    QCOMPARE(p.bar().pos(), QPoint(0, 0));
    const QByteArray file = p.settingsFile();
    // The same command also stores the width of the results window.
    QVERIFY2(file.contains("FindBoxWidth="), file.constData());
    // The line end is part of the search, so that PosX=0 matches the whole value and not just its
    // beginning.
    QVERIFY2(file.contains("PosX=0\r\n") && file.contains("PosY=0\r\n"), file.constData());
}

// The window's texts, in their order, each whole inside the frame and the window.
void MenusAndHelpTest::helpWindowShowsNameVersionAndKeys() {
    Program p;
    startWithTrayIcon(p, kBar);
    p.app->commands()->ShowHelp();
    Help& help = *p.app->commands()->help();
    // The labels' places are compared below, so the window has to be laid out and on the screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&help));

    QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
    // The & finds any one of the three flags, so none of them may be set.
    QVERIFY(!(help.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowStaysOnTopHint)));
    QCOMPARE(help.ApplicationName().text(), QStringLiteral("Zelkor!"));
    // Read as a real number, because pointSize would not keep the half point.
    QCOMPARE(help.ApplicationName().font().pointSizeF(), 13.5);
    QCOMPARE(help.Version().text(), QStringLiteral("Version 2.5.22"));
    QCOMPARE(help.HotKeys().title(), QStringLiteral("Hot Keys"));

    QStringList keys;
    // Starts at -1 so that a first label at 0 would pass. From then on each label has to lie lower
    // than the one before it.
    int lastTop = -1;
    for (const QLabel* label : help.HotKeys().findChildren<QLabel*>()) {
        QVERIFY(label->y() > lastTop);
        lastTop = label->y();
        keys << label->text();
        // A label's geometry is given in the coordinates of its parent, so it can be compared
        // directly with the inside of the group box.
        QVERIFY2(help.HotKeys().contentsRect().contains(label->geometry()),
                 qPrintable(label->text()));
    }
    QCOMPARE(keys,
             (QStringList{"Alt-X - Quit", "Esc - Clear Search String", "F1 - This Help Screen",
                          "F2 - Toggle Title Bar On/Off", "F5 - Rebuild Directory Data file",
                          "F6 - Toggle Absolute Matching On/Off", "F10 - Properties",
                          "F12 - Hide the search string window"}));
    // The casts give the three parts, which are of different classes, the one type that the braced
    // list needs.
    for (const QWidget* part :
         {static_cast<QWidget*>(&help.ApplicationName()), static_cast<QWidget*>(&help.Version()),
          static_cast<QWidget*>(&help.HotKeys())}) {
        QVERIFY(help.rect().contains(part->geometry()));
    }
}

QTEST_MAIN(MenusAndHelpTest)
#include "test_menus_and_help.moc"
