/*
 * Reads the settings file straight into a MemorySettings, with no form and no check box reactions.
 * One ProfileFile serves all the reads, and the result is a separate set of values that the caller
 * may change without touching the file.
 */
#include "settings/SettingsFile.h"

#include "platform/ProfileFile.h"
#include "settings/DriveSelection.h"

namespace zelkor {

namespace {

struct BooleanKey {
    const char* key;
    Option option;
    const char* defaultValue;
};

const BooleanKey kBooleanKeys[] = {
    {"HideonOpen", Option::HideOnOpen, "False"},
    {"StrictMatch", Option::StrictMatch, "False"},
    {"AbsoluteMatch", Option::AbsoluteMatch, "False"},
    {"FileManager", Option::FileManager, "False"},
    {"ClearAfterLaunch", Option::ClearAfterLaunch, "False"},
    {"AlwaysOnTop", Option::AlwaysOnTop, "False"},
    {"TitleBar", Option::TitleBar, "False"},
    {"SystemTray", Option::SystemTray, "True"},
    {"OpenAsRoot", Option::OpenAsRoot, "False"},
    {"UseExplorer", Option::UseExplorer, "True"},
    {"OptionString", Option::OptionString, "False"},
};

}  // namespace

MemorySettings readSettingsFile(const QString& fileName, const QString& windowsDir,
                                const QStringList& driveList) {
    ProfileFile file(fileName);
    // Returns the text in its stored letter case, which the paths need; only the booleans are put
    // in capitals, for their comparison.
    auto read = [&](const char* key, const QString& defaultValue) {
        return file.read(kSettingsSection, QString::fromLatin1(key), defaultValue);
    };
    MemorySettings settings;
    settings.setDataFile(read("DataFile", windowsDir + QStringLiteral("/dir.dat")));
    settings.setCustomFileManagerPath(read("CustomFileManagerPath", QString()));
    // Each listed option is set whether its key is present or not, replacing the constructor's
    // state: StrictMatch starts Checked but ends Cleared when the file lacks it.
    for (const BooleanKey& b : kBooleanKeys)
        settings.setOn(b.option, read(b.key, QString::fromLatin1(b.defaultValue)).toUpper() ==
                                     QStringLiteral("TRUE"));
    settings.setSelectedDrives(
        selectDrives(read("Drives", QStringLiteral(" ")), driveList).selected);
    return settings;
}

}  // namespace zelkor
