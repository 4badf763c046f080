#include <QApplication>
#include <QFile>

#include "app/AppContext.h"
#include "platform/FileInstanceLock.h"
#include "platform/ImmediateExit.h"
#include "platform/LinuxDrives.h"
#include "platform/ProgramFolder.h"
#include "platform/desktop/DesktopProgramStarter.h"
#include "platform/desktop/DisplayPlatform.h"
#include "platform/desktop/FileChooser.h"
#include "platform/desktop/QtMessages.h"
#include "platform/desktop/ScreenMetrics.h"

int main(int argc, char** argv) {
    zelkor::preferXWaylandOnWayland(argc, argv);
    QApplication app(argc, argv);
    // Ties the windows to the installed menu entry and icon of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELKOR_APP_ID));
    // The program ends only through ExitApp, never because its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    zelkor::QtMessages messages;
    zelkor::LinuxDrives drives;
    zelkor::ImmediateExit process;
    zelkor::FileInstanceLock instanceLock;
    zelkor::DesktopProgramStarter starter(messages, drives,
                                          QFile::encodeName(zelkor::programFolder()));
    zelkor::PrimaryScreenMetrics screen;
    zelkor::QtFileChooser files;
    zelkor::AppContext context({drives, messages, process, instanceLock, starter, screen, files});
    context.StartUp();
    return app.exec();
}
