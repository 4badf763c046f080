#include <QApplication>

#include "app/DesktopProgram.h"
#include "platform/desktop/DisplayPlatform.h"

int main(int argc, char** argv) {
    zelkor::preferXWaylandOnWayland(argc, argv);
    QApplication app(argc, argv);
    zelkor::DesktopProgram program;
    program.StartUp();
    return app.exec();
}
