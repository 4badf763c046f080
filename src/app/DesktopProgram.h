#pragma once

#include <QString>

#include "app/AppContext.h"
#include "platform/DirectoryWatcher.h"
#include "platform/FileInstanceLock.h"
#include "platform/ImmediateExit.h"
#include "platform/LinuxDrives.h"
#include "platform/LocalSocketChannel.h"
#include "platform/desktop/DesktopProgramStarter.h"
#include "platform/desktop/FileChooser.h"
#include "platform/desktop/PopupMenus.h"
#include "platform/desktop/QtMessages.h"
#include "platform/desktop/QtTrayIcon.h"
#include "platform/desktop/ScreenMetrics.h"

namespace zelkor {

// The program on the desktop: the real platform services and the program's objects over them.
// Made after the application object; main and the start-up bench run the same start-up.
class DesktopProgram {
public:
    DesktopProgram();

    // The start-up sequence, given the command line's arguments after the program's name.
    void StartUp();
    AppContext& context() { return context_; }

private:
    QString lockFile_;  // first: the application's settings come before everything else
    QtMessages messages_;
    LinuxDrives drives_;
    ImmediateExit process_;
    FileInstanceLock instanceLock_;
    LocalSocketChannel channel_;
    DesktopProgramStarter starter_;
    PrimaryScreenMetrics screen_;
    QtFileChooser files_;
    QtTrayIcon tray_;
    QtPopupMenus popups_;
    InotifyWatchService watching_;
    AppContext context_;
};

}  // namespace zelkor
