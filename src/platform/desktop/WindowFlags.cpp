#include "platform/desktop/WindowFlags.h"

#include <QWidget>

#include "platform/desktop/WindowPosition.h"

namespace zelkor {

namespace {

QPoint setFlagInPlace(QWidget& window, Qt::WindowType flag, bool on) {
    if (window.windowFlags().testFlag(flag) == on)
        return window.pos();
    const bool visible = window.isVisible();
    // Qt's record of a window just mapped may be the origin while it stands elsewhere (see
    // syncRecordedPosition); any other record may hold a move the server has not seen yet.
    const std::optional<QRect> served = visible && window.geometry().topLeft() == QPoint(0, 0)
                                            ? frameOnServer(window)
                                            : std::nullopt;
    const QPoint position = served ? served->topLeft() : window.pos();
    window.setWindowFlag(flag, on);
    window.move(position);
    if (visible)
        window.show();
    // A window without a frame stands with its own area where the frame stood. Qt may hold a
    // record of the framed window that makes it think it is there already.
    if (visible && window.windowFlags().testFlag(Qt::FramelessWindowHint))
        moveClientOnServer(window, position);
    return position;
}

}  // namespace

void setStaysOnTop(QWidget& window, bool onTop) {
    setFlagInPlace(window, Qt::WindowStaysOnTopHint, onTop);
}

QPoint setFrameless(QWidget& window, bool frameless) {
    return setFlagInPlace(window, Qt::FramelessWindowHint, frameless);
}

}  // namespace zelkor
