#pragma once

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdlib>

namespace zelkor::bench {

// Waits until the X server has handled every request sent so far: a paint flushed before it
// is on the screen after it.
inline void syncWithServer() {
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

}  // namespace zelkor::bench
