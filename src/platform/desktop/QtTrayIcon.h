#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

#include "platform/desktop/TrayIcon.h"

namespace zelkor {

// Hands one activation of the icon to the handler as the shell's mouse messages: a click is a
// left button up, a right click or a menu request a right button up. A double click is the
// double-click message followed by the second button up, which is queued behind it as the
// shell queues it: a double click that opens a modal dialog sees that button up arrive while
// the dialog is open.
void deliverActivation(QSystemTrayIcon::ActivationReason reason,
                       const TrayIconService::NotificationHandler& handler, QObject& queue);

// StatusNotifierItem hosts report each click of a double click alone; a click that follows the
// last one within the double-click time is taken as the double click an XEmbed tray reports.
class ClickPairing {
public:
    QSystemTrayIcon::ActivationReason next(QSystemTrayIcon::ActivationReason reason, qint64 nowMs,
                                           int doubleClickMs);

private:
    std::optional<qint64> lastClickMs_;
};

// The notification area through QSystemTrayIcon, which speaks to StatusNotifierItem hosts over
// D-Bus and to XEmbed system trays, whichever the desktop has.
class QtTrayIcon : public QObject, public TrayIconService {
    Q_OBJECT

public:
    QtTrayIcon();
    ~QtTrayIcon() override;

    void add(const TrayIconData& data) override;
    void remove(const TrayIconData& data) override;
    bool hostAvailable() const override;
    bool waitForHost(int milliseconds) override;
    void setNotificationHandler(NotificationHandler handler) override;
    void setHostMenu(QMenu& menu) override;

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    NotificationHandler handler_;
    QMenu* hostMenu_ = nullptr;
    bool statusNotifier_ = false;
    ClickPairing pairing_;
    QElapsedTimer clock_;
};

}  // namespace zelkor
