/*
 * Turns a virtual-key code and modifier mask into calls on HotKeyCommands. AppKey runs carryOut
 * inside a try block, so a std::exception from a command skips the rest of that key's steps and is
 * shown through the MessageService. Keys without a case do nothing.
 */
#include "windows/AppKey.h"

#include <exception>

#include "platform/Messages.h"
#include "platform/desktop/VirtualKeys.h"
#include "settings/LiveSettings.h"
#include "settings/PropertiesForm.h"

namespace zelkor {

namespace {

void carryOut(int key, int mask, HotKeyCommands& commands, MessageService& messages) {
    switch (key) {
        case kVkEscape:
            // Open help takes the whole key press: results and search text stay until the next
            // Escape.
            if (commands.helpShown()) {
                commands.closeHelp();
                return;
            }
            // Should focusSearchString throw, the results are already hidden but the search text
            // is kept.
            if (commands.resultsShown()) {
                commands.hideResults();
                commands.focusSearchString();
            }
            commands.clearSearchString();
            return;
        case kVkA:
            // Tests the Ctrl bit alone, so mask 3 (Shift and Ctrl) passes as 2 does.
            if (!(mask & kCtrlMask))
                return;
            if (commands.resultsShown())
                commands.selectAllResults();
            else
                commands.selectWholeSearchString();
            return;
        case kVkX:
        case kVkF4:
            if (mask & kAltMask)
                commands.ExitApp();
            return;
        case kVkF1:
            commands.ShowHelp();
            return;
        case kVkF2:
            commands.Toggle(controlName(Option::TitleBar));
            return;
        case kVkF5:
            if (messages.show(QStringLiteral("Are you sure you wish to update the Database?"),
                              MessageButtons::OkCancelQuestion,
                              QStringLiteral("Update Directory Data?")) == MessageAnswer::Ok) {
                commands.UpdateAll();
            }
            return;
        case kVkF6:
            commands.Toggle(controlName(Option::AbsoluteMatch));
            return;
        case kVkF10:
            commands.ShowProperties();
            return;
        case kVkF12:
            // No focus move here, unlike Escape, as the search bar is hidden as well.
            if (commands.resultsShown())
                commands.hideResults();
            commands.clearSearchString();
            commands.HideSearchBar();
            return;
        default:
            return;
    }
}

}  // namespace

void AppKey(int key, int mask, HotKeyCommands& commands, MessageService& messages) {
    try {
        carryOut(key, mask, commands, messages);
    } catch (const std::exception& failure) {
        messages.show(QStringLiteral("AppKey Error: ") + QString::fromUtf8(failure.what()));
    }
}

}  // namespace zelkor
