#pragma once

#include <QString>

#include "cli/CliOptions.h"
#include "cli/CliServices.h"
#include "database/CachedRanks.h"
#include "database/NoSearchWindows.h"
#include "database/TextSearch.h"
#include "platform/LinuxDrives.h"
#include "settings/IniFile.h"
#include "settings/NoPropertiesReactions.h"
#include "settings/PropertiesForm.h"

namespace zelkor {

// The services and the directory database of one zelkor-find run: the settings file's
// settings, with the match mode of the command line, and the data file they name.
class CliSession {
public:
    explicit CliSession(const CliOptions& options);

    // The data file: --data, else the settings file's, else dir.dat in the data folder.
    // Empty when the settings file names an empty one.
    const QString& dataFile() const { return dataFile_; }
    // Prints the usage error of an empty data file name; true when there was one.
    bool reportEmptyDataFile() const;
    // Loads the data file; false, with a message on standard error, when there is none.
    bool loadData();

    TextSearch& search() { return search_; }
    LinuxDrives& drives() { return drives_; }
    const PropertiesForm& settings() const { return settings_; }

private:
    LinuxDrives drives_;
    StandardErrorMessages messages_;
    FailureExit exit_;
    NoPropertiesReactions reactions_;
    PropertiesForm settings_{reactions_};
    QString dataFile_;
    NoSearchWindows windows_;
    TextSearch search_;
    std::optional<CachedRanks> ranks_;
};

}  // namespace zelkor
