#include "platform/desktop/ScreenMetrics.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

namespace zelkor {

namespace {

QRect availableArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

int fullScreenWidthPx() {
    return availableArea().width();
}

int fullScreenHeightPx() {
    return availableArea().height() - QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

}  // namespace zelkor
