#pragma once

#include <QString>
#include <QStringList>

#include "settings/MemorySettings.h"

namespace zelkor {

// The settings file in the program's folder and its section.
inline const QString kSettingsFileName = QStringLiteral("Zelkor!.ini");
inline const QString kSettingsSection = QStringLiteral("Config");

// Reads the options, the data file, the custom file manager and the drive selection from the
// settings file, each key's default where it is missing. A file that cannot be read gives
// every default. Text settings keep their case; a check box is on exactly when its value,
// upper-cased, is "TRUE". The "Drives" letters select from driveList (see selectDrives).
MemorySettings readSettingsFile(const QString& fileName, const QString& windowsDir,
                                const QStringList& driveList);

}  // namespace zelkor
