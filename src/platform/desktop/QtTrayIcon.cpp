#include "platform/desktop/QtTrayIcon.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace zelkor {

namespace {

// Qt shows the icon as a StatusNotifierItem when such a host is registered, else in an XEmbed
// tray. Those hosts draw the icon's menu from the item's exported one; many never ask the
// item to open a menu of its own.
bool statusNotifierHostRegistered() {
    QDBusInterface watcher(
        QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
        QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

QString TrayIconData::tip() const {
    return QString::fromLatin1(szTip.data(), qstrnlen(szTip.data(), szTip.size()));
}

void deliverActivation(QSystemTrayIcon::ActivationReason reason,
                       const TrayIconService::NotificationHandler& handler, QObject& queue) {
    if (!handler)
        return;
    switch (reason) {
        case QSystemTrayIcon::Trigger:
            handler(kTrayLeftUp);
            break;
        case QSystemTrayIcon::DoubleClick:
            QMetaObject::invokeMethod(
                &queue, [handler] { handler(kTrayLeftUp); }, Qt::QueuedConnection);
            handler(kTrayLeftDoubleClick);
            break;
        case QSystemTrayIcon::Context:
            handler(kTrayRightUp);
            break;
        default:
            break;
    }
}

QSystemTrayIcon::ActivationReason ClickPairing::next(QSystemTrayIcon::ActivationReason reason,
                                                     qint64 nowMs, int doubleClickMs) {
    if (reason != QSystemTrayIcon::Trigger) {
        lastClickMs_.reset();
        return reason;
    }
    if (lastClickMs_ && nowMs - *lastClickMs_ <= doubleClickMs) {
        lastClickMs_.reset();
        return QSystemTrayIcon::DoubleClick;
    }
    lastClickMs_ = nowMs;
    return reason;
}

QtTrayIcon::QtTrayIcon() {
    clock_.start();
}

QtTrayIcon::~QtTrayIcon() = default;

void QtTrayIcon::add(const TrayIconData& data) {
    if (icon_ && icon_->isVisible())
        return;
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        connect(
            icon_.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (statusNotifier_) {
                    reason =
                        pairing_.next(reason, clock_.elapsed(),
                                      QGuiApplication::styleHints()->mouseDoubleClickInterval());
                }
                deliverActivation(reason, handler_, *this);
            },
            // After the desktop's call has returned: a host that waits for the answer is
            // not held while a menu or dialog that the click opens is open.
            Qt::QueuedConnection);
        statusNotifier_ = statusNotifierHostRegistered();
        // An XEmbed tray would open it on its own as well as report the right click.
        if (hostMenu_ && statusNotifier_)
            icon_->setContextMenu(hostMenu_);
    }
    icon_->setIcon(data.hIcon);
    icon_->setToolTip(data.tip());
    icon_->show();
}

void QtTrayIcon::remove(const TrayIconData&) {
    if (icon_)
        icon_->hide();
}

bool QtTrayIcon::hostAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtTrayIcon::waitForHost(int milliseconds) {
    constexpr int kPollMs = 250;
    const QDeadlineTimer deadline(milliseconds);
    while (!hostAvailable()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop pause;
        QTimer::singleShot(kPollMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return true;
}

void QtTrayIcon::setNotificationHandler(NotificationHandler handler) {
    handler_ = std::move(handler);
}

void QtTrayIcon::setHostMenu(QMenu& menu) {
    hostMenu_ = &menu;
}

}  // namespace zelkor
