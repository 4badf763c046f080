#pragma once

#include <QMenu>
#include <QPoint>

namespace zelkor {

class PopupMenuService;

// What the menu items carry out.
class MenuCommands {
public:
    virtual ~MenuCommands() = default;
    virtual void ShowProperties() = 0;
    virtual void RememberWindowPos() = 0;
    virtual void ShowSearchBar() = 0;
    virtual void HideSearchBar() = 0;
    virtual void Toggle(const QString& name) = 0;
    virtual void ToggleSystemTrayOption() = 0;
    virtual void ShowHelp() = 0;
    virtual void ExitApp() = 0;
    virtual void DirSelect(int LM) = 0;
    virtual void Select_All() = 0;
};

// Where the program menu opens from; each opener shows its own set of items.
enum class ProgramMenuOpener { MenuButton, TrayWithBarShown, TrayWithBarHidden };

// The program menu zelkorMenu and the results menu findpopup. Each item is a QAction named
// like the item; a shortcut text stands after a tab in its caption and only shows the key,
// which the hot keys handle.
class ProgramMenus {
public:
    ProgramMenus(MenuCommands& commands, PopupMenuService& popups);

    // Sets the items the opener shows and the default item, without opening the menu.
    void prepareProgramMenu(ProgramMenuOpener opener);
    void openProgramMenu(ProgramMenuOpener opener, const QPoint& globalPos);
    // The results menu offers its terminal command when the results window's button does.
    void prepareResultsMenu(bool dosPromptOffered);
    void openResultsMenu(bool dosPromptOffered, const QPoint& globalPos);

    QMenu zelkorMenu;
    QAction* zelkorProperties;
    QAction* zelkorRemWinPos;
    QAction* zelkorUnhide;
    QAction* zelkorHide;
    QAction* zelkorsep1;
    QAction* zelkorTitleBar;
    QAction* zelkorSystemTray;
    QAction* zelkorsep2;
    QAction* zelkorHelp;
    QAction* zelkorExit;

    QMenu findpopup;
    QAction* findOpenAll;
    QAction* findDosPrompt;
    QAction* findsep1;
    QAction* findSelectAll;

private:
    PopupMenuService& popups_;
};

}  // namespace zelkor
