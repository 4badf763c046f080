#pragma once

#include <QString>
#include <QStringList>

namespace zelkor {

// The check boxes whose states are the program's options.
enum class Option {
    HideOnOpen,
    StrictMatch,
    AbsoluteMatch,
    FileManager,
    ClearAfterLaunch,
    AlwaysOnTop,
    TitleBar,
    SystemTray,
    OpenAsRoot,
    UseExplorer,
    OptionString,
    KeepFresh,
    SearchAsYouType,
};
inline constexpr int kOptionCount = 13;

// Check-box states: an option is on exactly when its state is Checked.
enum class CheckState { Cleared = 0, Checked = 1, Grayed = 2 };

// The live settings, read at the moment of use. The Properties form implements this by
// reading its controls; every other room only reads through it.
class LiveSettings {
public:
    virtual ~LiveSettings() = default;
    virtual CheckState state(Option option) const = 0;
    bool isOn(Option option) const { return state(option) == CheckState::Checked; }
    virtual QString dataFile() const = 0;
    virtual QString customFileManagerPath() const = 0;
    // The entries of the selected-drives list, in list order; each begins with its letter.
    virtual QStringList selectedDrives() const = 0;
    // Directory names, patterns and paths the walk passes over, ';'-separated, as typed.
    virtual QString skipDirectories() const = 0;
    // The most directories to watch, as stored; empty when not set.
    virtual QString watchLimit() const = 0;
};

}  // namespace zelkor
