#pragma once

#include <functional>

#include "platform/desktop/TrayIcon.h"

class QWidget;

namespace zelkor {

class LiveSettings;

// What a click on the tray icon carries out.
class TrayCommands {
public:
    virtual ~TrayCommands() = default;
    virtual bool resultsShown() const = 0;
    virtual void hideResults() = 0;
    virtual bool searchBarShown() const = 0;
    virtual void HideSearchBar() = 0;
    virtual void ShowSearchBar() = 0;
    virtual void ShowProperties() = 0;
    virtual void markSystemTrayItem(bool checked) = 0;
    // The program menu at the pointer, in its form for a shown or a hidden bar.
    virtual void openTrayMenu(bool barShown) = 0;
};

// The search bar's icon in the notification area: added while the setting SystemTray is on,
// and the handler of its clicks.
class SystemTray {
public:
    SystemTray(TrayIconService& service, const LiveSettings& settings,
               std::function<bool()> startingUp, QWidget& bar, TrayCommands& commands);

    // Adds the icon when SystemTray is on, except while the program is starting.
    void AddTrayIcon();
    void RemoveTrayIcon();
    // One notification of the icon, by its mouse message. One that arrives while an earlier
    // one is still being handled (its menu or the Properties dialog is open) is dropped.
    void notify(int mouseMessage);

    const TrayIconData& data() const { return data_; }

private:
    TrayIconService& service_;
    const LiveSettings& settings_;
    std::function<bool()> startingUp_;
    QWidget& bar_;
    TrayCommands& commands_;
    TrayIconData data_;
    bool busy_ = false;
};

}  // namespace zelkor
