#pragma once

#include <QIcon>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class QMenu;
class QWidget;

namespace zelkor {

// The shell's notification-icon record: which window owns the icon, its id, the valid fields,
// the message its notifications arrive as, the picture and the tip.
struct TrayIconData {
    std::uint32_t cbSize = 0;
    QWidget* hWnd = nullptr;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    QIcon hIcon;
    std::array<char, 64> szTip{};

    // The tip up to its NUL.
    QString tip() const;
};

// The mouse messages a notification carries.
enum TrayNotification { kTrayLeftUp = 514, kTrayLeftDoubleClick = 515, kTrayRightUp = 517 };

// The desktop's notification area: StatusNotifierItem hosts over D-Bus and XEmbed system trays
// alike. Tests hand in a fake.
class TrayIconService {
public:
    using NotificationHandler = std::function<void(int mouseMessage)>;

    virtual ~TrayIconService() = default;
    // Puts the record's icon in the notification area; an icon that is there already stays as
    // it is.
    virtual void add(const TrayIconData& data) = 0;
    // Takes the record's icon away; without one nothing happens.
    virtual void remove(const TrayIconData& data) = 0;
    // Whether the desktop has a notification area now.
    virtual bool hostAvailable() const = 0;
    // Whether one turns up within the time, for a desktop that is still starting.
    virtual bool waitForHost(int milliseconds) = 0;
    // The mouse messages of the icon's clicks, each as the shell would send it.
    virtual void setNotificationHandler(NotificationHandler handler) = 0;
    // The menu for a host that draws the icon's menu itself, as StatusNotifierItem hosts do;
    // the others report a right button up, and the program opens its menu itself.
    virtual void setHostMenu(QMenu& menu) = 0;
};

}  // namespace zelkor
