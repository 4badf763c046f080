#pragma once

#include <QByteArray>

#include "launch/DirectoryOpener.h"
#include "launch/LaunchWindows.h"
#include "platform/Messages.h"
#include "platform/ProgramStarter.h"
#include "settings/LiveSettings.h"

namespace zelkor {

// Opens directories in the file manager and terminals in directories, then puts the
// program's own windows out of the way. The settings are read at each call.
class Launcher : public DirectoryOpener {
public:
    // programFolder: the native path of the program's folder, where the file manager's
    // stand-in "explorer" is named.
    Launcher(const LiveSettings& settings, ProgramStarter& starter, LaunchWindows& windows,
             MessageService& messages, QByteArray programFolder);

    void OpenDirectory(const QByteArray& path) override;
    void OpenDosPrompt(const QByteArray& path) override;

private:
    void hideWindows();

    const LiveSettings& settings_;
    ProgramStarter& starter_;
    LaunchWindows& windows_;
    MessageService& messages_;
    QByteArray programFolder_;
};

}  // namespace zelkor
