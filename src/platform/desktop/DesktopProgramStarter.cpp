/*
 * Turns a command line into one of three actions: showing a folder, opening a terminal or starting
 * a program. start() picks the route, and for the last two it resolves the working directory
 * first; both end in run(). Drive-letter paths become native through existingNative(), which
 * reports its own failure, so its callers just return on an empty result and the user sees one
 * message.
 */
#include "platform/desktop/DesktopProgramStarter.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <utility>

#include "platform/CommandLine.h"
#include "platform/DetachedProcess.h"
#include "platform/ExplorerStandIn.h"
#include "platform/ProgramSearch.h"
#include "platform/TerminalStandIn.h"
#include "platform/desktop/FolderView.h"

namespace zelkor {

namespace {

// For messages only: bytes that are not UTF-8 turn into replacement characters, so the result
// cannot serve as a path.
QString shown(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

// Checked on the bytes themselves, so that a name in any encoding is found.
bool exists(const QByteArray& native, bool mustBeDirectory) {
    struct stat info;
    if (::stat(native.constData(), &info) != 0)
        return false;
    // stat follows links, so a link to a directory passes as one; a plain file fails when a
    // directory is required.
    return !mustBeDirectory || S_ISDIR(info.st_mode);
}

}  // namespace

// Both services are held by reference and must outlive this object.
DesktopProgramStarter::DesktopProgramStarter(MessageService& messages, DriveService& drives,
                                             QByteArray programFolder)
    : messages_(messages), drives_(drives), programFolder_(std::move(programFolder)) {}

void DesktopProgramStarter::start(const QByteArray& commandLine,
                                  const QByteArray& workingDirectory) {
    // Tested before the working directory is resolved, so a missing directory does not keep the
    // file manager from opening.
    if (isExplorerCall(commandLine, programFolder_)) {
        showInFileManager(commandLine);
        return;
    }
    // Stays empty when no directory was given; one that was given but cannot be found ends the
    // start.
    QByteArray nativeDirectory;
    if (!workingDirectory.isEmpty()) {
        std::optional<QByteArray> native = existingNative(workingDirectory, true);
        if (!native)
            return;
        nativeDirectory = *native;
    }
    // The terminal route takes the directory in both forms: the native one to use, the given one
    // for its message.
    if (isPromptCall(commandLine))
        startTerminal(nativeDirectory, workingDirectory);
    else
        startProgram(commandLine, nativeDirectory);
}

void DesktopProgramStarter::showInFileManager(const QByteArray& commandLine) {
    std::optional<ExplorerCall> call = parseExplorerCall(commandLine, programFolder_);
    if (!call) {
        report(QStringLiteral("Cannot open the file manager: the command \"%1\" has an "
                              "unexpected form.")
                   .arg(shown(commandLine)));
        return;
    }
    // The desktop's file manager has no explore view and no root switch; it shows the folder.
    QByteArray native = QFile::encodeName(QDir::homePath());
    // A call that names no folder shows the home directory.
    if (!call->path.isEmpty()) {
        std::optional<QByteArray> found = existingNative(call->path, true);
        if (!found)
            return;
        native = *found;
    }
    // This can run after the function has returned, so it holds its own copy of the path, and this
    // object must still exist then.
    showFolder(native, [this, path = call->path](const QString& why) {
        report(QStringLiteral("Cannot show \"%1\" in the file manager: %2.").arg(shown(path), why));
    });
}

void DesktopProgramStarter::startTerminal(const QByteArray& nativeDirectory,
                                          const QByteArray& directory) {
    std::optional<TerminalCommand> terminal = findTerminal(nativeDirectory);
    if (!terminal) {
        report(QStringLiteral("Cannot open a terminal in \"%1\": no terminal program was found. "
                              "Set TERMINAL to the terminal you use, or install one.")
                   .arg(shown(directory)));
        return;
    }
    // The directory goes along twice, within the arguments for terminals that need a flag and as
    // the working directory for the others.
    run(terminal->program, terminal->arguments, nativeDirectory, shown(terminal->program));
}

void DesktopProgramStarter::startProgram(const QByteArray& commandLine,
                                         const QByteArray& nativeDirectory) {
    QList<QByteArray> words = splitCommandLine(commandLine);
    if (words.isEmpty()) {
        report(QStringLiteral("Cannot start a program: the command is empty."));
        return;
    }
    // Taken before the drive paths are replaced, so that messages name the program as the command
    // line gave it.
    const QString given = shown(words.first());
    // The program's own word is converted too. One drive path that does not exist, even a mere
    // argument, stops the start.
    for (QByteArray& word : words) {
        if (!isDrivePath(word))
            continue;
        std::optional<QByteArray> found = existingNative(word, false);
        if (!found)
            return;
        word = *found;
    }
    // Looked for by name on PATH, as text; the arguments go on as bytes.
    const QByteArray name = words.takeFirst();
    // A name that is not valid UTF-8 counts as not found, because turning it into text would
    // change it.
    const QString program = name.isValidUtf8() ? findProgram(QString::fromUtf8(name)) : QString();
    if (program.isEmpty()) {
        report(QStringLiteral("Cannot start \"%1\": no such program was found.").arg(given));
        return;
    }
    // takeFirst() removed the program's name, so `words` now holds just the arguments.
    run(QFile::encodeName(program), words, nativeDirectory, given);
}

void DesktopProgramStarter::run(const QByteArray& program, const QList<QByteArray>& arguments,
                                const QByteArray& nativeDirectory, const QString& shownName) {
    // A returned value is the reason for a failure; an empty one means there is nothing to report.
    if (std::optional<QString> why = startDetached(program, arguments, nativeDirectory))
        report(QStringLiteral("Cannot start \"%1\": %2.").arg(shownName, *why));
}

std::optional<QByteArray> DesktopProgramStarter::existingNative(const QByteArray& drivePath,
                                                                bool mustBeDirectory) {
    // An absent drive and an absent path are told apart, so that the message says which one is
    // missing.
    std::optional<QByteArray> native = drives_.toNative(drivePath);
    if (!native) {
        report(
            QStringLiteral("Cannot open \"%1\": its drive is not present.").arg(shown(drivePath)));
        return std::nullopt;
    }
    if (!exists(*native, mustBeDirectory)) {
        report(QStringLiteral("Cannot open \"%1\": %2 does not exist.")
                   .arg(shown(drivePath),
                        mustBeDirectory ? QStringLiteral("the directory") : QStringLiteral("it")));
        return std::nullopt;
    }
    return native;
}

void DesktopProgramStarter::report(const QString& text) {
    messages_.show(text);
}

}  // namespace zelkor
