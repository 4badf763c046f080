#include "app/DesktopProgram.h"

#include <QApplication>
#include <QFile>

#include "platform/ProgramFolder.h"
#include "platform/desktop/UiFont.h"

namespace zelkor {

namespace {

// The application-wide settings, made before any window.
QString configuredLockFile() {
    // Message boxes and menus too; the windows set it themselves as well.
    QApplication::setFont(uiFont());
    // Ties the windows to the installed menu entry and icon of the same name.
    QGuiApplication::setDesktopFileName(QStringLiteral(ZELKOR_APP_ID));
    // The program ends only through ExitApp, never because its windows are hidden.
    QApplication::setQuitOnLastWindowClosed(false);
    return FileInstanceLock::defaultLockFile();
}

}  // namespace

DesktopProgram::DesktopProgram()
    : lockFile_(configuredLockFile()),
      instanceLock_(lockFile_),
      channel_(LocalSocketChannel::besideLock(lockFile_)),
      starter_(messages_, drives_, QFile::encodeName(programFolder())),
      context_({drives_, messages_, process_, instanceLock_, starter_, screen_, files_, tray_,
                popups_, channel_, watching_}) {}

void DesktopProgram::StartUp() {
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    context_.StartUp(arguments.join(u' '));
}

}  // namespace zelkor
