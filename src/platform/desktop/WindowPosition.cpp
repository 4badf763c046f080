/*
 * Asks the X server where a window stands and moves it there, past Qt's own record of the
 * position. Off X11, or before the native window exists, x11Connection yields null and the public
 * functions do nothing or return no value. The server reports client areas: syncRecordedPosition
 * works out the frame from Qt's geometry, while the other functions take it from the window
 * manager's property. Queries block until the server replies; moves are requests that are flushed
 * without waiting for their effect.
 */
#include "platform/desktop/WindowPosition.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace zelkor {

namespace {

// A widget without a native window is turned away here, since winId() in the callers would create
// one.
xcb_connection_t* x11Connection(const QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") ||
        !window.testAttribute(Qt::WA_WState_Created))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window's client area on the X11 screen, asked of the server.
std::optional<QPoint> clientPositionOnX11(const QWidget& window) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection)
        return std::nullopt;
    // Translating the window's own 0,0 to the root gives its place on the screen, also when the
    // window manager has put it inside a frame window.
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

// The 1 asks for an existing atom only: a name that nobody has registered gives XCB_ATOM_NONE, as
// a failed reply does. The caller owns an xcb reply and must free it; free accepts null.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, std::uint16_t(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The frame the window manager put around the window: left, top, right, bottom; none where it
// says nothing.
QMargins frameExtentsOnX11(const QWidget& window) {
    xcb_connection_t* connection = x11Connection(window);
    const xcb_atom_t extents =
        connection ? atomNamed(connection, "_NET_FRAME_EXTENTS") : xcb_atom_t(XCB_ATOM_NONE);
    if (extents == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), extents,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins;
    // Four 32-bit values make 16 bytes. An absent property or one of another shape leaves the
    // margins at zero.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The property lists left, right, top, bottom, but QMargins takes left, top, right,
        // bottom: 1, 2, 20, 4 becomes QMargins(1, 20, 2, 4).
        margins = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    }
    std::free(reply);
    return margins;
}

// Where the window's frame stands on the X11 screen, by the server's client position less the
// frame Qt knows.
std::optional<QPoint> framePositionOnX11(const QWidget& window) {
    const std::optional<QPoint> client = clientPositionOnX11(window);
    if (!client)
        return std::nullopt;
    // Only the difference of Qt's two corners counts, so it holds even when both are off by the
    // same amount: corners 1,20 and 0,0 with a client at 101,120 give a frame at 100,100.
    return *client - (window.geometry().topLeft() - window.frameGeometry().topLeft());
}

// Set as a property on the window itself, so that each window has at most one check waiting.
constexpr char kCheckPending[] = "zelkorPositionCheckPending";
constexpr int kSettleMs = 300;

}  // namespace

void syncRecordedPosition(QWidget& window) {
    if (!window.isWindow() || !window.isVisible() || window.property(kCheckPending).toBool())
        return;
    const std::optional<QPoint> frame = framePositionOnX11(window);
    if (!frame || *frame == window.pos())
        return;
    // The server's answer may precede a move of the program's own that the window manager has
    // not carried out yet: only a difference that lasts is Qt's record gone wrong.
    window.setProperty(kCheckPending, true);
    // Both readings are kept for the check: if Qt's record or the server's answer has changed by
    // then, a move was under way and nothing is mended.
    const QPoint recorded = window.pos();
    // The window is the timer's context object, so destroying it cancels the check and the
    // captured reference is not used afterwards.
    QTimer::singleShot(kSettleMs, &window, [&window, recorded, server = *frame] {
        // Cleared before the early returns, or the window would not be checked again.
        window.setProperty(kCheckPending, false);
        if (!window.isVisible() || window.pos() != recorded)
            return;
        const std::optional<QPoint> now = framePositionOnX11(window);
        if (now && *now == server && server != recorded)
            window.move(server);
    });
}

std::optional<QRect> frameOnServer(const QWidget& window) {
    const std::optional<QPoint> client = clientPositionOnX11(window);
    if (!client)
        return std::nullopt;
    const QMargins frame = frameExtentsOnX11(window);
    // The corner and margins come from X, the client size from Qt.
    return QRect(*client, window.size()).marginsAdded(frame);
}

void moveFrameOnServer(QWidget& window, const QPoint& frameTopLeft) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection)
        return;
    const QMargins frame = frameExtentsOnX11(window);
    // A frame wanted at 100,100 with margins of 1 left and 20 top puts the client at 101,120.
    moveClientOnServer(window, frameTopLeft + QPoint(frame.left(), frame.top()));
}

void moveClientOnServer(QWidget& window, const QPoint& client) {
    xcb_connection_t* connection = x11Connection(window);
    if (!connection)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t moveResize = atomNamed(connection, "_NET_MOVERESIZE_WINDOW");
    // Without the atom the request has no name to go by, so the window is configured directly.
    if (moveResize == XCB_ATOM_NONE) {
        const std::uint32_t values[] = {std::uint32_t(client.x()), std::uint32_t(client.y())};
        xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    } else {
        // Static gravity: x and y are the window's own area, whatever gravity its hints name.
        constexpr std::uint32_t kStaticGravity = 10, kX = 1 << 8, kY = 1 << 9, kFromApp = 1 << 12;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = moveResize;
        // Gravity fills the low byte and the flags say which fields count. The width and height
        // flags stay clear, so the size is left alone.
        message.data.data32[0] = kStaticGravity | kX | kY | kFromApp;
        message.data.data32[1] = std::uint32_t(client.x());
        message.data.data32[2] = std::uint32_t(client.y());
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // The request goes to the root window with the masks through which a window manager
        // listens, not to the window itself.
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
    // xcb only buffers the request; without this it would wait for a later flush.
    xcb_flush(connection);
}

}  // namespace zelkor
