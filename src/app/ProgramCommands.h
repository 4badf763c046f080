#pragma once

#include <memory>

#include "windows/AppKey.h"
#include "windows/ProgramMenus.h"
#include "windows/SystemTray.h"

namespace zelkor {

class AppContext;
class Help;
class MessageService;
class PopupMenuService;
class TrayIconService;

// The commands shared by the hot keys, the menus and the tray icon, carried out on the
// program's windows and settings; it owns the menus, the tray icon and the Help window.
class ProgramCommands : public HotKeyCommands, public MenuCommands, public TrayCommands {
public:
    ProgramCommands(AppContext& app, MessageService& messages, PopupMenuService& popups,
                    TrayIconService& trayService);
    ~ProgramCommands() override;

    // The hot-key dispatcher over these commands.
    void AppKey(int key, int mask);
    // The tray icon, once the search bar exists.
    void createTrayIcon();
    SystemTray& tray() { return *tray_; }
    ProgramMenus& menus() { return menus_; }
    // The Help window, or nullptr before its first use.
    Help* help() const { return help_.get(); }
    // Brings a hidden search bar back for a later start of the program where no tray icon
    // can; false when it did nothing.
    bool bringBackBar();

    bool helpShown() const override;
    void closeHelp() override;
    bool resultsShown() const override;
    void hideResults() override;
    void focusSearchString() override;
    void clearSearchString() override;
    void selectAllResults() override;
    void selectWholeSearchString() override;
    void ExitApp() override;
    void ShowHelp() override;
    void Toggle(const QString& name) override;
    void UpdateAll() override;
    void ShowProperties() override;
    void HideSearchBar() override;

    void RememberWindowPos() override;
    void ShowSearchBar() override;
    void ToggleSystemTrayOption() override;
    void DirSelect(int LM) override;
    void Select_All() override;

    bool searchBarShown() const override;
    void markSystemTrayItem(bool checked) override;
    void openTrayMenu(bool barShown) override;

private:
    AppContext& app_;
    MessageService& messages_;
    TrayIconService& trayService_;
    ProgramMenus menus_;
    std::unique_ptr<SystemTray> tray_;
    std::unique_ptr<Help> help_;
};

}  // namespace zelkor
