#include "cli/CliSession.h"

#include <QFileInfo>
#include <cstdio>

#include "platform/FormerPlaces.h"
#include "platform/ProgramFolder.h"
#include "settings/IniFile.h"
#include "settings/IniSettings.h"

namespace zelkor {

namespace {

// The settings as the program loads them, with the command line's match mode, loose unless it
// asks otherwise. Only a rebuild reads the drive selection, which needs the drives listed: a
// search looks at the drive map once, for the drives present.
void loadSettings(PropertiesForm& form, MessageService& messages, LinuxDrives& drives,
                  const CliOptions& options) {
    if (options.update)
        form.DrivesList.setEntries(drives.driveListEntries());
    IniFile ini(messages);
    ini.AppName(kSettingsSection);
    ini.FileName(kSettingsFileName);
    ini.PForm(&form);
    loadFormSettings(ini, form, defaultDataFile());
    auto set = [&](Option option, bool on) {
        form.checkBox(option).setState(on ? CheckState::Checked : CheckState::Cleared);
    };
    set(Option::StrictMatch, options.strict || options.absolute);
    set(Option::AbsoluteMatch, options.absolute);
}

QString sessionDataFile(const PropertiesForm& settings, const CliOptions& options) {
    // A missing DataFile key reads as the default file; a present, empty one names none.
    return options.dataFile.isEmpty() ? settledDataFile(settings.dataFile()) : options.dataFile;
}

}  // namespace

CliSession::CliSession(const CliOptions& options)
    : search_({drives_, messages_, exit_, settings_}, windows_) {
    loadSettings(settings_, messages_, drives_, options);
    dataFile_ = sessionDataFile(settings_, options);
    search_.setDatafile(dataFile_);
    ranks_.emplace(dataFile_);
    search_.answerOnce(*ranks_);
}

bool CliSession::reportEmptyDataFile() const {
    if (!dataFile_.isEmpty())
        return false;
    std::fprintf(stderr,
                 "zelkor-find: DataFile= in %s names no data file; set it, or name one with "
                 "--data FILE\nTry 'zelkor-find --help'.\n",
                 QFile::encodeName(inProgramFolder(kSettingsFileName)).constData());
    return true;
}

bool CliSession::loadData() {
    // Without a data file the database would offer to build one; there is nobody to ask.
    if (!QFileInfo(dataFile_).isFile()) {
        std::fprintf(stderr,
                     "zelkor-find: no data file %s (build it in Zelkor!, or name one with "
                     "--data FILE)\n",
                     QFile::encodeName(dataFile_).constData());
        return false;
    }
    search_.LoadData();
    return true;
}

}  // namespace zelkor
