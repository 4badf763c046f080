/*
 * Builds the settings form's controls and ties the check boxes to their effects. A state set by a
 * load, by Toggle or by a window runs the box's reaction, which adjusts the enabled state of
 * dependent controls or calls PropertiesReactions. The constructor creates the boxes before it
 * attaches reactions, and sets the first enabled states itself because no reaction has run yet.
 * Lookups by name go through controls_, whose pointers refer to controls the form owns.
 */
#include "settings/PropertiesForm.h"

namespace zelkor {

namespace {

// Indexed by the Option value, so the order has to match the enum; a swapped pair would tie a box
// to the other's name and settings key.
const char* const kOptionNames[kOptionCount] = {
    "HideOnOpen",   "StrictMatch", "AbsoluteMatch",   "FileManager", "ClearAfterLaunch",
    "AlwaysOnTop",  "TitleBar",    "SystemTray",      "OpenAsRoot",  "UseExplorer",
    "OptionString", "KeepFresh",   "SearchAsYouType",
};

// The states the form's check boxes have before the first load.
CheckState initialState(Option option) {
    // These hold only until a load: StrictMatch starts Checked, yet a file without its key clears
    // it, as its load default is False.
    switch (option) {
        case Option::StrictMatch:
        case Option::ClearAfterLaunch:
        case Option::UseExplorer:
        case Option::KeepFresh:
            return CheckState::Checked;
        default:
            return CheckState::Cleared;
    }
}

template <typename Control>
Control* named(const std::vector<FormControl*>& controls, const QString& name) {
    // The first control with the name decides, whatever its type: asking for a check box named
    // "datafile" reaches the DataFile text box, and the failed cast gives nullptr.
    for (FormControl* control : controls)
        if (control->name().compare(name, Qt::CaseInsensitive) == 0)
            return dynamic_cast<Control*>(control);
    return nullptr;
}

}  // namespace

QString controlName(Option option) {
    return QString::fromLatin1(kOptionNames[std::size_t(option)]);
}

PropertiesForm::PropertiesForm(PropertiesReactions& reactions) {
    // Texts come ahead of the check boxes, so IniFile::Read_All has loaded them by the time a
    // box's reaction runs.
    controls_ = {&DataFile, &CustomFileManagerPath, &SkipDirectories, &WatchLimit};
    for (int i = 0; i < kOptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        checkBoxes_[std::size_t(i)] =
            std::make_unique<CheckBoxControl>(controlName(option), initialState(option));
        controls_.push_back(checkBoxes_[std::size_t(i)].get());
    }
    controls_.insert(controls_.end(),
                     {&DriveListFree, &DrivesListSel, &DrivesList, &PosLeft, &PosHeight});
    addReactions(reactions);
    // The enabled states the reactions give the initial check states.
    checkBox(Option::AbsoluteMatch)
        .setEnabled(checkBox(Option::StrictMatch).state() == CheckState::Checked);
    followUseExplorer();
}

// The reactions object is captured by reference and has to outlive every state change of these
// boxes. The lambdas read the new state through isOn, which relies on setState storing it before
// the reaction runs.
void PropertiesForm::addReactions(PropertiesReactions& reactions) {
    checkBox(Option::StrictMatch).setReaction([this, &reactions] {
        checkBox(Option::AbsoluteMatch).setEnabled(isOn(Option::StrictMatch));
        reactions.UpdateTitleBar();
    });
    checkBox(Option::AbsoluteMatch).setReaction([&reactions] { reactions.UpdateTitleBar(); });
    checkBox(Option::TitleBar).setReaction([&reactions] { reactions.ToggleTB(); });
    checkBox(Option::OptionString).setReaction([&reactions] { reactions.InvalidateBar(); });
    checkBox(Option::AlwaysOnTop).setReaction([&reactions] { reactions.InvalidateBar(); });
    checkBox(Option::SystemTray).setReaction([this, &reactions] {
        const bool on = isOn(Option::SystemTray);
        if (on)
            reactions.AddTrayIcon();
        else
            reactions.RemoveTrayIcon();
        reactions.markSystemTrayItem(on);
    });
    checkBox(Option::UseExplorer).setReaction([this] { followUseExplorer(); });
    checkBox(Option::KeepFresh).setReaction([&reactions] { reactions.followKeepFresh(); });
}

// Without the desktop's file manager the custom one's group is enabled, and the options that
// only the desktop's file manager knows are not.
void PropertiesForm::followUseExplorer() {
    // Only enabled states change here; FileManager and OpenAsRoot keep their check marks while
    // disabled.
    const bool custom = !isOn(Option::UseExplorer);
    CustomFileManagerPath.setEnabled(custom);
    checkBox(Option::FileManager).setEnabled(!custom);
    checkBox(Option::OpenAsRoot).setEnabled(!custom);
}

bool PropertiesForm::Toggle(const QString& name) {
    CheckBoxControl* box = findCheckBox(name);
    if (!box)
        return false;
    // Grayed becomes Checked, so the new state differs from the old one in each case and the
    // reaction is sure to run.
    box->setState(box->state() == CheckState::Checked ? CheckState::Cleared : CheckState::Checked);
    return true;
}

CheckBoxControl* PropertiesForm::findCheckBox(const QString& name) {
    return named<CheckBoxControl>(controls_, name);
}

TextBoxControl* PropertiesForm::findTextBox(const QString& name) {
    return named<TextBoxControl>(controls_, name);
}

}  // namespace zelkor
