#pragma once

#include "settings/PropertiesForm.h"

namespace zelkor {

// For a settings form without windows (the command line, tests): the check boxes' reactions
// have nothing to act on.
class NoPropertiesReactions : public PropertiesReactions {
public:
    void UpdateTitleBar() override {}
    void ToggleTB() override {}
    void InvalidateBar() override {}
    void AddTrayIcon() override {}
    void RemoveTrayIcon() override {}
    void markSystemTrayItem(bool) override {}
    void followKeepFresh() override {}
};

}  // namespace zelkor
