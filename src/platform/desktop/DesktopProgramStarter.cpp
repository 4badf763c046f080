#include "platform/desktop/DesktopProgramStarter.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <utility>

#include "platform/CommandLine.h"
#include "platform/ExplorerStandIn.h"
#include "platform/ProgramSearch.h"
#include "platform/TerminalStandIn.h"
#include "platform/desktop/FolderView.h"

namespace zelkor {

namespace {

QString shown(const QByteArray& bytes) {
    return QString::fromUtf8(bytes);
}

// Checked on the bytes themselves, so that a name in any encoding is found.
bool exists(const QByteArray& native, bool mustBeDirectory) {
    struct stat info;
    if (::stat(native.constData(), &info) != 0)
        return false;
    return !mustBeDirectory || S_ISDIR(info.st_mode);
}

}  // namespace

DesktopProgramStarter::DesktopProgramStarter(MessageService& messages, DriveService& drives,
                                             QByteArray programFolder)
    : messages_(messages), drives_(drives), programFolder_(std::move(programFolder)) {}

void DesktopProgramStarter::start(const QByteArray& commandLine,
                                  const QByteArray& workingDirectory) {
    if (isExplorerCall(commandLine, programFolder_)) {
        showInFileManager(commandLine);
        return;
    }
    QString nativeDirectory;
    if (!workingDirectory.isEmpty()) {
        std::optional<QByteArray> native = existingNative(workingDirectory, true);
        if (!native)
            return;
        std::optional<QString> text = processText(*native, workingDirectory);
        if (!text)
            return;
        nativeDirectory = *text;
    }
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
    if (!call->path.isEmpty()) {
        std::optional<QByteArray> found = existingNative(call->path, true);
        if (!found)
            return;
        native = *found;
    }
    showFolder(native, [this, path = call->path](const QString& why) {
        report(QStringLiteral("Cannot show \"%1\" in the file manager: %2.").arg(shown(path), why));
    });
}

void DesktopProgramStarter::startTerminal(const QString& nativeDirectory,
                                          const QByteArray& directory) {
    std::optional<TerminalCommand> terminal = findTerminal(nativeDirectory);
    if (!terminal) {
        report(QStringLiteral("Cannot open a terminal in \"%1\": no terminal program was found. "
                              "Set TERMINAL to the terminal you use, or install one.")
                   .arg(shown(directory)));
        return;
    }
    run(terminal->program, terminal->arguments, nativeDirectory, terminal->program);
}

void DesktopProgramStarter::startProgram(const QByteArray& commandLine,
                                         const QString& nativeDirectory) {
    const QList<QByteArray> words = splitCommandLine(commandLine);
    if (words.isEmpty()) {
        report(QStringLiteral("Cannot start a program: the command is empty."));
        return;
    }
    QStringList texts;
    for (const QByteArray& word : words) {
        QByteArray native = word;
        if (isDrivePath(word)) {
            std::optional<QByteArray> found = existingNative(word, false);
            if (!found)
                return;
            native = *found;
        }
        std::optional<QString> text = processText(native, word);
        if (!text)
            return;
        texts << *text;
    }
    const QString program = findProgram(texts.takeFirst());
    if (program.isEmpty()) {
        report(QStringLiteral("Cannot start \"%1\": no such program was found.")
                   .arg(shown(words.first())));
        return;
    }
    run(program, texts, nativeDirectory, shown(words.first()));
}

void DesktopProgramStarter::run(const QString& program, const QStringList& arguments,
                                const QString& nativeDirectory, const QString& shownName) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!nativeDirectory.isEmpty())
        process.setWorkingDirectory(nativeDirectory);
    if (!process.startDetached())
        report(QStringLiteral("Cannot start \"%1\": %2.").arg(shownName, process.errorString()));
}

std::optional<QByteArray> DesktopProgramStarter::existingNative(const QByteArray& drivePath,
                                                                bool mustBeDirectory) {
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

std::optional<QString> DesktopProgramStarter::processText(const QByteArray& native,
                                                          const QByteArray& shownPath) {
    if (native.isValidUtf8())
        return QString::fromUtf8(native);
    report(QStringLiteral("Cannot start a program with \"%1\": its name is not UTF-8 and "
                          "cannot be passed on unchanged.")
               .arg(shown(shownPath)));
    return std::nullopt;
}

void DesktopProgramStarter::report(const QString& text) {
    messages_.show(text);
}

}  // namespace zelkor
