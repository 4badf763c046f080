/*
 * Reads the primary screen's usable area and the style's title bar height anew on each call;
 * without a screen the area is empty.
 */
#include "platform/desktop/ScreenMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace zelkor {

QRect PrimaryScreenMetrics::availableGeometry() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int PrimaryScreenMetrics::titleBarHeight() const {
    return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

}  // namespace zelkor
