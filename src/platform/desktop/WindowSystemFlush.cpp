#include "platform/desktop/WindowSystemFlush.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

namespace zelkor {

void sendQueuedWindowRequests() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;  // the offscreen platform answers for X11 too, without a connection
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

}  // namespace zelkor
