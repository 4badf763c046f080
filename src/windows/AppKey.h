#pragma once

#include <QString>

namespace zelkor {

class MessageService;

// What the hot keys carry out, as the windows and the settings provide it.
class HotKeyCommands {
public:
    virtual ~HotKeyCommands() = default;
    virtual bool helpShown() const = 0;
    virtual void closeHelp() = 0;
    virtual bool resultsShown() const = 0;
    virtual void hideResults() = 0;
    // Fails (throws) while the search bar is hidden.
    virtual void focusSearchString() = 0;
    virtual void clearSearchString() = 0;
    virtual void selectAllResults() = 0;
    virtual void selectWholeSearchString() = 0;
    virtual void ExitApp() = 0;
    virtual void ShowHelp() = 0;
    // Flips the settings check box of that name, reporting a name the settings lack.
    virtual void Toggle(const QString& name) = 0;
    // Rebuilds the directory data of every selected drive.
    virtual void UpdateAll() = 0;
    virtual void ShowProperties() = 0;
    virtual void HideSearchBar() = 0;
};

// The hot keys of every window: a Windows virtual-key code and the modifier mask (1 Shift,
// 2 Ctrl, 4 Alt). Shift changes nothing. A failure ends the key's handling with the message
// "AppKey Error: " and its description. The key is never used up: the window's own handling
// of it goes on.
void AppKey(int key, int mask, HotKeyCommands& commands, MessageService& messages);

}  // namespace zelkor
