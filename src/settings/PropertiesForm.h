#pragma once

#include <QString>
#include <array>
#include <memory>
#include <vector>

#include "settings/FormControls.h"
#include "settings/LiveSettings.h"

namespace zelkor {

// What the check boxes' click reactions ask of the rest of the program.
class PropertiesReactions {
public:
    virtual ~PropertiesReactions() = default;
    virtual void UpdateTitleBar() = 0;  // the search bar's title and option letters
    virtual void ToggleTB() = 0;        // the search bar's title bar on or off
    virtual void InvalidateBar() = 0;   // the search bar's title, topmost state and placement
    virtual void AddTrayIcon() = 0;
    virtual void RemoveTrayIcon() = 0;
    virtual void markSystemTrayItem(bool checked) = 0;
    virtual void followKeepFresh() = 0;  // watching and passes on or off
};

// The settings form: the controls of the Properties dialog that hold the program's live
// settings, without the window. It stays loaded for the whole run; every room reads a
// setting from its control at the moment of use.
class PropertiesForm : public LiveSettings {
public:
    explicit PropertiesForm(PropertiesReactions& reactions);

    CheckBoxControl& checkBox(Option option) { return *checkBoxes_[std::size_t(option)]; }
    const CheckBoxControl& checkBox(Option option) const {
        return *checkBoxes_[std::size_t(option)];
    }
    // The control of that name, letter case ignored; nullptr when the form has none.
    CheckBoxControl* findCheckBox(const QString& name);
    TextBoxControl* findTextBox(const QString& name);
    // Flips the check box of that name (letter case ignored) between checked and cleared,
    // running its click reaction, disabled or not; false when the form has no such box.
    bool Toggle(const QString& name);
    // Every control, in the form's order.
    const std::vector<FormControl*>& controls() const { return controls_; }

    TextBoxControl DataFile{QStringLiteral("DataFile")};
    TextBoxControl CustomFileManagerPath{QStringLiteral("CustomFileManagerPath")};
    TextBoxControl SkipDirectories{QStringLiteral("SkipDirectories")};
    // The budget of directory watches the user set; hidden.
    TextBoxControl WatchLimit{QStringLiteral("WatchLimit")};
    // The custom file manager's group: its frame, label and Browse button follow
    // CustomFileManagerPath's enabled state.
    DriveListControl DriveListFree{QStringLiteral("DriveListFree"), true};
    DriveListControl DrivesListSel{QStringLiteral("DrivesListSel"), true};
    // Every drive present, in letter order; hidden.
    DriveListControl DrivesList{QStringLiteral("DrivesList"), false};
    // The search bar's left and top edge in pixels; hidden.
    PositionStore PosLeft{QStringLiteral("PosLeft")};
    PositionStore PosHeight{QStringLiteral("PosHeight")};
    // Set when the user moves a drive between the lists or edits the skip list.
    bool DrivesChanged = false;

    CheckState state(Option option) const override { return checkBox(option).state(); }
    QString dataFile() const override { return DataFile.text(); }
    QString customFileManagerPath() const override { return CustomFileManagerPath.text(); }
    QStringList selectedDrives() const override { return DrivesListSel.entries(); }
    QString skipDirectories() const override { return SkipDirectories.text(); }
    QString watchLimit() const override { return WatchLimit.text(); }

private:
    void addReactions(PropertiesReactions& reactions);
    void followUseExplorer();

    std::array<std::unique_ptr<CheckBoxControl>, kOptionCount> checkBoxes_;
    std::vector<FormControl*> controls_;
};

// The control name (and settings key) of each check box.
QString controlName(Option option);

}  // namespace zelkor
