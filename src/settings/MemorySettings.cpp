/*
 * Starts three options as Checked and answers state() from a sparse map, in which an option that
 * was never set reads as Cleared.
 */
#include "settings/MemorySettings.h"

namespace zelkor {

MemorySettings::MemorySettings()
    : states_{{Option::StrictMatch, CheckState::Checked},
              {Option::ClearAfterLaunch, CheckState::Checked},
              {Option::UseExplorer, CheckState::Checked}} {}

CheckState MemorySettings::state(Option option) const {
    auto it = states_.find(option);
    return it == states_.end() ? CheckState::Cleared : it->second;
}

}  // namespace zelkor
