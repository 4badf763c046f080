#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace zelkor {

// Shows a folder (a native path) in the desktop's file manager: the freedesktop
// org.freedesktop.FileManager1.ShowFolders call on the session bus, or, when no file manager
// answers it, the desktop's handler of file URLs. The bus call does not block: reportFailure
// runs later, with the reason, when nothing could show the folder.
void showFolder(const QByteArray& nativePath, std::function<void(const QString&)> reportFailure);

}  // namespace zelkor
