/*
 * Puts the search bar's icon in the tray and turns mouse messages on it into calls on
 * TrayCommands. One record, data_, is filled when the icon is added and handed over again to
 * remove it. The setting is read afresh at each use, so no copy of it can go stale here.
 */
#include "windows/SystemTray.h"

#include <QWidget>
#include <algorithm>

#include "platform/Messages.h"
#include "settings/LiveSettings.h"

namespace zelkor {

namespace {

constexpr std::uint32_t kRecordSize = 88;
constexpr std::uint32_t kIconId = 1;
constexpr std::uint32_t kMessageIconTip = 1 | 2 | 4;
constexpr std::uint32_t kCallbackMessage = 512;

}  // namespace

SystemTray::SystemTray(TrayIconService& service, const LiveSettings& settings,
                       std::function<bool()> startingUp, QWidget& bar, TrayCommands& commands)
    : service_(service),
      settings_(settings),
      startingUp_(std::move(startingUp)),
      bar_(bar),
      commands_(commands) {}

void SystemTray::AddTrayIcon() {
    // A call during startup is dropped, not deferred: the icon appears only if this is called
    // again afterwards.
    if (!settings_.isOn(Option::SystemTray) || startingUp_())
        return;
    data_.cbSize = kRecordSize;
    data_.hWnd = &bar_;
    data_.uID = kIconId;
    data_.uFlags = kMessageIconTip;
    data_.uCallbackMessage = kCallbackMessage;
    data_.hIcon = bar_.windowIcon();
    // The title, its NUL, and spaces to the end of the field.
    data_.szTip.fill(' ');
    const QByteArray tip = kAppTitle.toLatin1();
    std::copy(tip.begin(), tip.end(), data_.szTip.begin());
    data_.szTip[std::size_t(tip.size())] = '\0';
    service_.add(data_);
}

void SystemTray::RemoveTrayIcon() {
    service_.remove(data_);
}

void SystemTray::notify(int mouseMessage) {
    // A command that runs its own event loop can deliver another click before it returns.
    if (busy_)
        return;
    busy_ = true;
    switch (mouseMessage) {
        case kTrayLeftUp:
            // Hidden whichever way the bar is then toggled, so results never outlast a click that
            // hides the bar.
            if (commands_.resultsShown())
                commands_.hideResults();
            if (commands_.searchBarShown())
                commands_.HideSearchBar();
            else
                commands_.ShowSearchBar();
            break;
        case kTrayLeftDoubleClick:
            if (commands_.searchBarShown())
                commands_.ShowProperties();
            else
                commands_.ShowSearchBar();
            break;
        case kTrayRightUp:
            // Marked before the menu opens, so that it shows the present setting.
            commands_.markSystemTrayItem(settings_.isOn(Option::SystemTray));
            commands_.openTrayMenu(commands_.searchBarShown());
            break;
        default:
            break;
    }
    busy_ = false;
}

}  // namespace zelkor
