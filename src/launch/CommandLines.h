#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "settings/LiveSettings.h"

namespace zelkor {

// The command lines a launch hands to the program starter, built as the original built them.
// Paths are in drive-letter form; the program folder is a native path.

// "<program folder>/explorer /n," then "/e," (explore view), "/root," (asked for, or always
// with an empty path), then the path between double quotes.
QByteArray explorerCommandLine(QByteArrayView programFolder, bool exploreView, bool asRoot,
                               QByteArrayView path);

// The custom file manager's command exactly as the user typed it, one blank, the quoted path.
QByteArray customFileManagerCommandLine(QByteArrayView command, QByteArrayView path);

// The command line of OpenDirectory, from the launch settings as they are now.
QByteArray openDirectoryCommandLine(const LiveSettings& settings, QByteArrayView programFolder,
                                    QByteArrayView path);

// The command prompt: the program search finds the interpreter; it begins in the directory.
inline constexpr char kDosPromptCommand[] = "command.com";

}  // namespace zelkor
