/*
 * Builds two popup menus once and adjusts them just before each opening. The constructor creates
 * the items through two helpers and ties each command item to a call on the given MenuCommands, so
 * the menus carry no behaviour of their own. An open method first runs its prepare method, which
 * sets visibility and the default item, and then hands the menu to the popup service. The items
 * persist between openings, so what one opening hides stays hidden until a later prepare shows it.
 */
#include "windows/ProgramMenus.h"

#include "platform/desktop/PopupMenus.h"
#include "platform/desktop/UiFont.h"
#include "settings/LiveSettings.h"
#include "settings/PropertiesForm.h"

namespace zelkor {

namespace {

QAction* item(QMenu& menu, const char* name, const QString& caption,
              std::function<void()> command) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    // The menu is the context object, so Qt drops the connection when the menu goes; the action
    // itself belongs to the menu and needs no delete.
    QObject::connect(action, &QAction::triggered, &menu, std::move(command));
    return action;
}

QAction* separator(QMenu& menu, const char* name) {
    QAction* action = menu.addSeparator();
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

ProgramMenus::ProgramMenus(MenuCommands& commands, PopupMenuService& popups) : popups_(popups) {
    // The lambdas copy this pointer and run long after the constructor has returned, so the
    // commands object must outlive the menus.
    MenuCommands* c = &commands;
    zelkorMenu.setObjectName(QStringLiteral("zelkorMenu"));
    zelkorMenu.setFont(uiFont());
    zelkorProperties = item(zelkorMenu, "zelkorProperties", QStringLiteral("Properties (F10)"),
                            [c] { c->ShowProperties(); });
    zelkorRemWinPos = item(zelkorMenu, "zelkorRemWinPos", QStringLiteral("Remember Window Pos"),
                           [c] { c->RememberWindowPos(); });
    zelkorUnhide =
        item(zelkorMenu, "zelkorUnhide", QStringLiteral("UnHide"), [c] { c->ShowSearchBar(); });
    // UnHide and Hide exclude each other; until the first prepare the menu stands as for a bar on
    // screen.
    zelkorUnhide->setVisible(false);
    zelkorHide =
        item(zelkorMenu, "zelkorHide", QStringLiteral("Hide\tF12"), [c] { c->HideSearchBar(); });
    zelkorsep1 = separator(zelkorMenu, "zelkorsep1");
    zelkorTitleBar = item(zelkorMenu, "zelkorTitleBar", QStringLiteral("Title Bar\tF2"),
                          [c] { c->Toggle(controlName(Option::TitleBar)); });
    zelkorSystemTray = item(zelkorMenu, "zelkorSystemTray", QStringLiteral("System Tray Icon"),
                            [c] { c->ToggleSystemTrayOption(); });
    // The marks show the settings; the reactions of the settings' check boxes set them.
    zelkorTitleBar->setCheckable(true);
    zelkorSystemTray->setCheckable(true);
    zelkorsep2 = separator(zelkorMenu, "zelkorsep2");
    zelkorHelp = item(zelkorMenu, "zelkorHelp", QStringLiteral("Help\tF1"), [c] { c->ShowHelp(); });
    zelkorExit =
        item(zelkorMenu, "zelkorExit", QStringLiteral("E&xit (Alt-X)"), [c] { c->ExitApp(); });

    findpopup.setObjectName(QStringLiteral("findpopup"));
    findpopup.setFont(uiFont());
    findOpenAll = item(findpopup, "findOpenAll", QStringLiteral("Open &All Selected"),
                       [c] { c->DirSelect(1); });
    findDosPrompt = item(findpopup, "findDosPrompt", QStringLiteral("&Dos Prompt Here"),
                         [c] { c->DirSelect(2); });
    findsep1 = separator(findpopup, "findsep1");
    findSelectAll =
        item(findpopup, "findSelectAll", QStringLiteral("&Select All"), [c] { c->Select_All(); });
}

void ProgramMenus::prepareProgramMenu(ProgramMenuOpener opener) {
    // MenuButton and TrayWithBarShown both give the full menu. For TrayWithBarHidden, UnHide takes
    // the place of Hide, and the title bar and tray items go together with the separator above
    // them, leaving zelkorsep2 as the one divider.
    const bool full = opener != ProgramMenuOpener::TrayWithBarHidden;
    zelkorUnhide->setVisible(!full);
    for (QAction* action : {zelkorHide, zelkorsep1, zelkorTitleBar, zelkorSystemTray})
        action->setVisible(full);
    zelkorMenu.setDefaultAction(full ? zelkorProperties : zelkorUnhide);
}

void ProgramMenus::openProgramMenu(ProgramMenuOpener opener, const QPoint& globalPos) {
    prepareProgramMenu(opener);
    popups_.popup(zelkorMenu, globalPos);
}

void ProgramMenus::prepareResultsMenu(bool dosPromptOffered) {
    findDosPrompt->setVisible(dosPromptOffered);
    findpopup.setDefaultAction(findOpenAll);
}

void ProgramMenus::openResultsMenu(bool dosPromptOffered, const QPoint& globalPos) {
    prepareResultsMenu(dosPromptOffered);
    popups_.popup(findpopup, globalPos);
}

}  // namespace zelkor
