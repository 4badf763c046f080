/*
 * Sets QT_QPA_PLATFORM in the process's own environment, where Qt reads it at startup, if the
 * session is Wayland and no platform was chosen.
 */
#include "platform/desktop/DisplayPlatform.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

namespace zelkor {

namespace {

bool platformChosen(int argc, char** argv) {
    // An empty variable counts as no choice, here and for WAYLAND_DISPLAY below.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

bool waylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
}

}  // namespace

void preferXWaylandOnWayland(int argc, char** argv) {
    if (waylandSession() && !platformChosen(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    }
}

}  // namespace zelkor
