#include "platform/desktop/WindowFlags.h"

#include <QWidget>

namespace zelkor {

namespace {

void setFlagInPlace(QWidget& window, Qt::WindowType flag, bool on) {
    if (window.windowFlags().testFlag(flag) == on)
        return;
    const bool visible = window.isVisible();
    const QPoint position = window.pos();
    window.setWindowFlag(flag, on);
    window.move(position);
    if (visible)
        window.show();
}

}  // namespace

void setStaysOnTop(QWidget& window, bool onTop) {
    setFlagInPlace(window, Qt::WindowStaysOnTopHint, onTop);
}

void setFrameless(QWidget& window, bool frameless) {
    setFlagInPlace(window, Qt::FramelessWindowHint, frameless);
}

}  // namespace zelkor
