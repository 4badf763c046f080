#include "platform/desktop/WindowPosition.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <optional>

namespace zelkor {

namespace {

// The window's client area on the X11 screen, asked of the server.
std::optional<QPoint> clientPositionOnX11(const QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window.testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_translate_coordinates_cookie_t cookie = xcb_translate_coordinates(
        connection, static_cast<xcb_window_t>(window.winId()), root, 0, 0);
    xcb_translate_coordinates_reply_t* reply =
        xcb_translate_coordinates_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    const QPoint position(reply->dst_x, reply->dst_y);
    std::free(reply);
    return position;
}

}  // namespace

void syncRecordedPosition(QWidget& window) {
    if (!window.isWindow() || !window.isVisible())
        return;
    const std::optional<QPoint> client = clientPositionOnX11(window);
    if (!client)
        return;
    const QPoint frame = *client - (window.geometry().topLeft() - window.frameGeometry().topLeft());
    if (frame != window.pos())
        window.move(frame);
}

}  // namespace zelkor
