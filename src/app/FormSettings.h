#pragma once

#include <functional>

#include "settings/PropertiesForm.h"

namespace zelkor {

// The live settings as the rooms hold them: each read goes to the settings form's control at
// that moment, loading the form again when it was unloaded.
class FormSettings : public LiveSettings {
public:
    explicit FormSettings(std::function<PropertiesForm&()> form) : form_(std::move(form)) {}
    CheckState state(Option option) const override { return form_().state(option); }
    QString dataFile() const override { return form_().dataFile(); }
    QString customFileManagerPath() const override { return form_().customFileManagerPath(); }
    QStringList selectedDrives() const override { return form_().selectedDrives(); }
    QString skipDirectories() const override { return form_().skipDirectories(); }
    QString watchLimit() const override { return form_().watchLimit(); }

private:
    std::function<PropertiesForm&()> form_;
};

}  // namespace zelkor
