#pragma once

#include <QString>

namespace zelkor {

// The program's own folder, where the settings file, the drive map and the default data file
// live: $XDG_CONFIG_HOME/zelkor, else ~/.config/zelkor. Created when missing.
QString programFolder();

// A file name without a folder names a file in the program's folder; any other path is kept.
QString inProgramFolder(const QString& fileName);

// The program's version, "major.minor.revision".
QString appVersion();

}  // namespace zelkor
