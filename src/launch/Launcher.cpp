/*
 * Turns a request for a directory into one call of the program starter, then hides windows. For
 * the file manager the whole command line is built from the settings, while a terminal gets a
 * fixed command and the directory as a separate argument. Both ways end in hideWindows.
 */
#include "launch/Launcher.h"

#include <utility>

#include "launch/CommandLines.h"

namespace zelkor {

Launcher::Launcher(const LiveSettings& settings, ProgramStarter& starter, LaunchWindows& windows,
                   MessageService& messages, QByteArray programFolder)
    : settings_(settings),
      starter_(starter),
      windows_(windows),
      messages_(messages),
      programFolder_(std::move(programFolder)) {}

void Launcher::OpenDirectory(const QByteArray& path) {
    // Without a command the line would begin with the quoted path and run the directory.
    if (!settings_.isOn(Option::UseExplorer) &&
        settings_.customFileManagerPath().trimmed().isEmpty()) {
        messages_.show(
            QStringLiteral("Cannot open a directory: no custom file manager is set. "
                           "Set CustomFileManagerPath, or tick \"Use Window "
                           "Explorer\"."));
    } else {
        starter_.start(openDirectoryCommandLine(settings_, programFolder_, path));
    }
    // Reached after the message as well, so the windows go even when nothing was started.
    hideWindows();
}

void Launcher::OpenDosPrompt(const QByteArray& path) {
    starter_.start(kDosPromptCommand, path);
    hideWindows();
}

void Launcher::hideWindows() {
    windows_.hideResults();
    if (settings_.isOn(Option::HideOnOpen))
        windows_.hideSearchBar();
}

}  // namespace zelkor
