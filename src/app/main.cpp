#include <QApplication>
#include <QFile>

#include "app/AppContext.h"
#include "platform/FileInstanceLock.h"
#include "platform/ImmediateExit.h"
#include "platform/LinuxDrives.h"
#include "platform/LocalSocketChannel.h"
#include "platform/ProgramFolder.h"
#include "platform/desktop/DesktopProgramStarter.h"
#include "platform/desktop/DisplayPlatform.h"
#include "platform/desktop/FileChooser.h"
#include "platform/desktop/PopupMenus.h"
#include "platform/desktop/QtMessages.h"
#include "platform/desktop/QtTrayIcon.h"
#include "platform/desktop/ScreenMetrics.h"
#include "platform/desktop/UiFont.h"

int main(int argc, char** argv) {
    zelkor::preferXWaylandOnWayland(argc, argv);
    QApplication app(argc, argv);
    // Message boxes and menus too; the windows set it themselves as well.
    QApplication::setFont(zelkor::uiFont());
    // Ties the windows to the installed menu entry and icon of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELKOR_APP_ID));
    // The program ends only through ExitApp, never because its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);

    zelkor::QtMessages messages;
    zelkor::LinuxDrives drives;
    zelkor::ImmediateExit process;
    const QString lockFile = zelkor::FileInstanceLock::defaultLockFile();
    zelkor::FileInstanceLock instanceLock(lockFile);
    zelkor::LocalSocketChannel channel(zelkor::LocalSocketChannel::besideLock(lockFile));
    zelkor::DesktopProgramStarter starter(messages, drives,
                                          QFile::encodeName(zelkor::programFolder()));
    zelkor::PrimaryScreenMetrics screen;
    zelkor::QtFileChooser files;
    zelkor::QtTrayIcon tray;
    zelkor::QtPopupMenus popups;
    zelkor::AppContext context({drives, messages, process, instanceLock, starter, screen, files,
                                tray, popups, channel});
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    context.StartUp(arguments.join(u' '));
    return app.exec();
}
