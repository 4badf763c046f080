/*
 * Checks that the settings kept in memory start with the same option states as a new form and take
 * a change without a form or a file.
 */
#include <gtest/gtest.h>

#include "settings/MemorySettings.h"

using zelkor::CheckState;
using zelkor::MemorySettings;
using zelkor::Option;

TEST(MemorySettings, StartsFromTheFormsInitialStates) {
    MemorySettings settings;
    for (Option on : {Option::StrictMatch, Option::ClearAfterLaunch, Option::UseExplorer})
        EXPECT_TRUE(settings.isOn(on));
    for (Option off :
         {Option::HideOnOpen, Option::AbsoluteMatch, Option::FileManager, Option::AlwaysOnTop,
          Option::TitleBar, Option::SystemTray, Option::OpenAsRoot, Option::OptionString})
        EXPECT_FALSE(settings.isOn(off));
    // Grayed counts as off here too, as it does in the form.
    settings.setState(Option::TitleBar, CheckState::Grayed);
    EXPECT_FALSE(settings.isOn(Option::TitleBar));
    EXPECT_TRUE(settings.selectedDrives().isEmpty());
}
