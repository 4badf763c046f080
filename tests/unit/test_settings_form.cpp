/*
 * Drives the settings form in memory, with no settings file involved. The form tests hand the form
 * a recorder, change a control by option or by name, and compare the recorded calls or the enabled
 * states of other controls. The recorder keeps adding to one list, so a test that looks at calls
 * needs a fresh recorder or must clear it first. The last test uses a position value on its own,
 * without a form.
 */
#include <gtest/gtest.h>

#include "RecordingReactions.h"
#include "settings/PropertiesForm.h"

using namespace zelkor;

namespace {

TEST(PropertiesForm, StartsFromItsInitialStatesWithTheEnabledStatesTheyGive) {
    test::RecordingReactions reactions;
    PropertiesForm form(reactions);
    for (Option on :
         {Option::StrictMatch, Option::ClearAfterLaunch, Option::UseExplorer, Option::KeepFresh})
        EXPECT_TRUE(form.isOn(on)) << controlName(on).toStdString();
    for (Option off :
         {Option::HideOnOpen, Option::AbsoluteMatch, Option::FileManager, Option::AlwaysOnTop,
          Option::TitleBar, Option::SystemTray, Option::OpenAsRoot, Option::OptionString})
        EXPECT_FALSE(form.isOn(off)) << controlName(off).toStdString();
    // Absolute Match is usable from the start because Strict Match starts checked; the custom path
    // is locked because Use Explorer does.
    EXPECT_TRUE(form.checkBox(Option::AbsoluteMatch).enabled());
    EXPECT_FALSE(form.CustomFileManagerPath.enabled());
    EXPECT_TRUE(form.checkBox(Option::FileManager).enabled());
    EXPECT_TRUE(form.selectedDrives().isEmpty());
    // Setting up the initial states must not count as a change, or building the form would already
    // touch the tray and the bar.
    EXPECT_TRUE(reactions.calls.isEmpty());
    form.checkBox(Option::TitleBar).setState(CheckState::Grayed);
    EXPECT_FALSE(form.isOn(Option::TitleBar));
}

TEST(PropertiesForm, ClickReactionsRunOncePerChange) {
    const struct {
        Option option;
        QStringList whenChecked;
        QStringList whenCleared;
    } cases[] = {
        {Option::AbsoluteMatch, {"UpdateTitleBar"}, {"UpdateTitleBar"}},
        {Option::TitleBar, {"ToggleTB"}, {"ToggleTB"}},
        {Option::OptionString, {"InvalidateBar"}, {"InvalidateBar"}},
        {Option::AlwaysOnTop, {"InvalidateBar"}, {"InvalidateBar"}},
        {Option::SystemTray,
         {"AddTrayIcon", "markSystemTrayItem(1)"},
         {"RemoveTrayIcon", "markSystemTrayItem(0)"}},
        {Option::HideOnOpen, {}, {}},
        {Option::FileManager, {}, {}},
        {Option::ClearAfterLaunch, {}, {}},
        {Option::OpenAsRoot, {}, {}},
        {Option::KeepFresh, {"followKeepFresh"}, {"followKeepFresh"}},
    };
    for (const auto& c : cases) {
        // A new form per row keeps the calls of one option out of the next comparison.
        test::RecordingReactions reactions;
        PropertiesForm form(reactions);
        CheckBoxControl& box = form.checkBox(c.option);
        // The starting state picks the list to compare: SystemTray starts cleared, so it is
        // checked and whenChecked applies; KeepFresh starts checked, so it is cleared and
        // whenCleared applies.
        const CheckState other =
            box.state() == CheckState::Checked ? CheckState::Cleared : CheckState::Checked;
        box.setState(other);
        box.setState(other);  // the same state again: no reaction
        EXPECT_EQ(reactions.calls, other == CheckState::Checked ? c.whenChecked : c.whenCleared)
            << controlName(c.option).toStdString();
    }
}

TEST(PropertiesForm, StrictMatchGatesAbsoluteMatchAndUseExplorerTheCustomFileManager) {
    test::RecordingReactions reactions;
    PropertiesForm form(reactions);
    form.checkBox(Option::StrictMatch).setState(CheckState::Cleared);
    EXPECT_FALSE(form.checkBox(Option::AbsoluteMatch).enabled());
    // Absolute Match is disabled but keeps its cleared state, so the single call comes from Strict
    // Match itself.
    EXPECT_EQ(reactions.calls, QStringList{"UpdateTitleBar"});
    form.checkBox(Option::StrictMatch).setState(CheckState::Checked);
    EXPECT_TRUE(form.checkBox(Option::AbsoluteMatch).enabled());

    form.checkBox(Option::UseExplorer).setState(CheckState::Cleared);
    EXPECT_TRUE(form.CustomFileManagerPath.enabled());
    EXPECT_FALSE(form.checkBox(Option::FileManager).enabled());
    EXPECT_FALSE(form.checkBox(Option::OpenAsRoot).enabled());
    form.checkBox(Option::UseExplorer).setState(CheckState::Checked);
    EXPECT_FALSE(form.CustomFileManagerPath.enabled());
    EXPECT_TRUE(form.checkBox(Option::FileManager).enabled());
    EXPECT_TRUE(form.checkBox(Option::OpenAsRoot).enabled());
}

TEST(PropertiesForm, FindsControlsIgnoringCaseAndKeepsDriveListsSorted) {
    test::RecordingReactions reactions;
    PropertiesForm form(reactions);
    // Comparing addresses shows that the lookup returns the form's own control, so a change made
    // through it reaches the form.
    EXPECT_EQ(form.findCheckBox("hideONopen"), &form.checkBox(Option::HideOnOpen));
    EXPECT_EQ(form.findTextBox("datafile"), &form.DataFile);
    // Lookups go by kind as well as by name: DataFile exists, but as a text box.
    EXPECT_EQ(form.findCheckBox("DataFile"), nullptr);
    EXPECT_EQ(form.findTextBox("Nothing"), nullptr);

    form.DrivesListSel.addItem("e: [/media/usb]");
    form.DrivesListSel.addItem("C: [/]");
    form.DrivesListSel.addItem("d: [/home]");
    EXPECT_EQ(form.selectedDrives(), (QStringList{"C: [/]", "d: [/home]", "e: [/media/usb]"}));
    form.DrivesList.setEntries({"d: [/home]", "c: [/]"});  // the hidden list keeps its order
    EXPECT_EQ(form.DrivesList.entries(), (QStringList{"d: [/home]", "c: [/]"}));
}

TEST(PropertiesForm, ToggleFlipsABoxEvenWhenDisabled) {
    test::RecordingReactions reactions;
    PropertiesForm form(reactions);
    form.checkBox(Option::StrictMatch).setState(CheckState::Cleared);  // disables Absolute Match
    // Clearing Strict Match has already recorded UpdateTitleBar, which would otherwise head the
    // list compared below.
    reactions.calls.clear();
    EXPECT_TRUE(form.Toggle("absolutematch"));
    EXPECT_TRUE(form.isOn(Option::AbsoluteMatch));
    form.checkBox(Option::TitleBar).setState(CheckState::Grayed);
    EXPECT_TRUE(form.Toggle("TitleBar"));  // anything but checked becomes checked
    EXPECT_TRUE(form.isOn(Option::TitleBar));
    // Absolute Match gives UpdateTitleBar; Title Bar gives ToggleTB twice, once from cleared to
    // grayed and once from grayed to checked.
    EXPECT_EQ(reactions.calls, (QStringList{"UpdateTitleBar", "ToggleTB", "ToggleTB"}));
    EXPECT_FALSE(form.Toggle("NoSuchBox"));
    EXPECT_FALSE(form.Toggle("DataFile"));
}

TEST(PositionStore, RefusesAValueOutsideItsRangeAndKeepsTheOldOne) {
    PositionStore store(QStringLiteral("PosLeft"));
    store.setMaximum(1280);
    store.setValue(100);
    // -1 and 1281 lie one step outside the two ends; 1280 itself is accepted below.
    for (int bad : {-1, 1281, 40000}) {
        EXPECT_THROW(store.setValue(bad), SettingsError) << bad;
        EXPECT_EQ(store.value(), 100);
    }
    store.setValue(1280);
    // Lowering the maximum clamps the value from 1280 to 800, whereas setValue() throws instead of
    // clamping.
    store.setMaximum(800);  // a smaller screen pulls the value along
    EXPECT_EQ(store.value(), 800);
}

}  // namespace
