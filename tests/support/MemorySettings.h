#pragma once

#include "settings/NoPropertiesReactions.h"
#include "settings/PropertiesForm.h"

namespace zelkor {

// The settings form without windows, set directly by a test or a benchmark. It starts from
// the form's initial states.
class MemorySettings : public PropertiesForm {
public:
    MemorySettings() : PropertiesForm(noReactions()) {}

    void setState(Option option, CheckState state) { checkBox(option).setState(state); }
    void setOn(Option option, bool on) {
        setState(option, on ? CheckState::Checked : CheckState::Cleared);
    }
    void setDataFile(const QString& path) { DataFile.setText(path); }
    void setCustomFileManagerPath(const QString& command) {
        CustomFileManagerPath.setText(command);
    }
    // In the order given, so that a test can tell list order from letter order.
    void setSelectedDrives(const QStringList& entries) { selectedDrives_ = entries; }
    QStringList selectedDrives() const override { return selectedDrives_; }

private:
    QStringList selectedDrives_;

    static PropertiesReactions& noReactions() {
        static NoPropertiesReactions reactions;
        return reactions;
    }
};

}  // namespace zelkor
