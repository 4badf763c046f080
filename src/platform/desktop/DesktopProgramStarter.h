#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/DriveService.h"
#include "platform/Messages.h"
#include "platform/ProgramStarter.h"

namespace zelkor {

// Starts the launch command lines on a Linux desktop. "<program folder>/explorer" shows the
// folder in the desktop's file manager, "command.com" opens the user's terminal in the working
// directory, and any other program runs directly by argv (never through a shell), with
// drive-letter arguments made native. Paths go on as bytes, whatever their encoding. Failures
// are shown in a message box.
class DesktopProgramStarter : public ProgramStarter {
public:
    DesktopProgramStarter(MessageService& messages, DriveService& drives, QByteArray programFolder);

    void start(const QByteArray& commandLine, const QByteArray& workingDirectory = {}) override;

private:
    void showInFileManager(const QByteArray& commandLine);
    void startTerminal(const QByteArray& nativeDirectory, const QByteArray& directory);
    void startProgram(const QByteArray& commandLine, const QByteArray& nativeDirectory);
    void run(const QByteArray& program, const QList<QByteArray>& arguments,
             const QByteArray& nativeDirectory, const QString& shownName);
    // The native form of an existing drive-letter path; nothing, after a message, otherwise.
    std::optional<QByteArray> existingNative(const QByteArray& drivePath, bool mustBeDirectory);
    void report(const QString& text);

    MessageService& messages_;
    DriveService& drives_;
    QByteArray programFolder_;
};

}  // namespace zelkor
