#pragma once

#include <QString>

namespace zelkor {

// Older versions kept the default data file, its caches and the notices in the program's
// folder, beside the settings. These give each file's place now, moving a file found at its
// old place on the way; a file that cannot be moved (another file system) is used where it
// is, and a file at the new place is never replaced.

// dir.dat in the data folder.
QString defaultDataFile();

// The data file to use for the one the settings name. The default data file, named at its old
// place or at its new one, comes from the program's folder to the data folder; any other data
// file is the user's and kept as named.
QString settledDataFile(const QString& named);

// notices.ini in the state folder.
QString noticesFile();

}  // namespace zelkor
