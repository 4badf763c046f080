#pragma once

#include <map>

#include "settings/LiveSettings.h"

namespace zelkor {

// Settings held in memory, starting from the initial states of the Properties form's
// controls. Serves until the form exists, and in tests.
class MemorySettings : public LiveSettings {
public:
    MemorySettings();

    CheckState state(Option option) const override;
    QString dataFile() const override { return dataFile_; }
    QString customFileManagerPath() const override { return customFileManagerPath_; }
    QStringList selectedDrives() const override { return selectedDrives_; }

    void setState(Option option, CheckState state) { states_[option] = state; }
    void setOn(Option option, bool on) {
        setState(option, on ? CheckState::Checked : CheckState::Cleared);
    }
    void setDataFile(const QString& path) { dataFile_ = path; }
    void setCustomFileManagerPath(const QString& command) { customFileManagerPath_ = command; }
    void setSelectedDrives(const QStringList& entries) { selectedDrives_ = entries; }

private:
    std::map<Option, CheckState> states_;
    QString dataFile_;
    QString customFileManagerPath_;
    QStringList selectedDrives_;
};

}  // namespace zelkor
