#pragma once

#include <QString>
#include <QStringView>

namespace zelkor {

// The program's folders, by kind of file, each created when missing. An unset, empty or
// relative XDG variable counts as unset.
// The settings and the drive map: $XDG_CONFIG_HOME/zelkor, else ~/.config/zelkor, the folder
// people keep and back up.
QString programFolder();
// The default data file: $XDG_DATA_HOME/zelkor, else ~/.local/share/zelkor.
QString dataFolder();
// What is rebuilt from a data file: $XDG_CACHE_HOME/zelkor, else ~/.cache/zelkor.
QString cacheFolder();
// Notes the program keeps for itself: $XDG_STATE_HOME/zelkor, else ~/.local/state/zelkor.
QString stateFolder();

// The cache file of one kind (`suffix`, such as ".ranks") made from a data file. The name
// carries a digest of the data file's absolute path, so that the caches of two data files of
// the same name never meet.
QString cacheFileOf(const QString& dataFile, QStringView suffix);

// A file name without a folder names a file in the program's folder; any other path is kept.
QString inProgramFolder(const QString& fileName);

// The program's version, "major.minor.revision".
QString appVersion();

}  // namespace zelkor
