/*
 * Recognizes the command that asks for a terminal and finds a program to answer it. The search
 * puts its candidates into one ordered list and takes the first that findProgram resolves. That
 * program's path is then paired with the arguments that make it open in the given directory.
 */
#include "platform/TerminalStandIn.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/ProgramSearch.h"

namespace zelkor {

namespace {

// Looked for on PATH, in this order, when neither $TERMINAL nor x-terminal-emulator exists.
const char* const kCommonTerminals[] = {
    "gnome-terminal", "konsole",    "xfce4-terminal", "mate-terminal", "lxterminal",
    "tilix",          "terminator", "alacritty",      "kitty",         "xterm",
};

// The working-directory flag of terminals that do not simply begin where they are started.
QList<QByteArray> directoryArguments(const QString& terminalName, const QByteArray& directory) {
    static const QStringList joinedFlag = {"gnome-terminal", "mate-terminal", "xfce4-terminal",
                                           "lxterminal",     "tilix",         "terminator"};
    if (directory.isEmpty())
        return {};
    if (joinedFlag.contains(terminalName))
        return {"--working-directory=" + directory};
    if (terminalName == QLatin1String("konsole") || terminalName == QLatin1String("qterminal"))
        return {"--workdir", directory};
    if (terminalName == QLatin1String("alacritty"))
        return {"--working-directory", directory};
    if (terminalName == QLatin1String("kitty"))
        return {"--directory", directory};
    // A terminal not named above, such as xterm, gets no flag and depends on the directory it is
    // started in.
    return {};
}

}  // namespace

// Case and surrounding white space do not matter, but anything more on the line does: "
// COMMAND.COM " matches, "command.com /c" does not.
bool isPromptCall(QByteArrayView line) {
    return line.trimmed().compare("command.com", Qt::CaseInsensitive) == 0;
}

std::optional<TerminalCommand> findTerminal(const QByteArray& nativeDirectory) {
    QStringList candidates;
    const QString chosen = qEnvironmentVariable("TERMINAL").trimmed();
    if (!chosen.isEmpty())
        candidates << chosen;
    candidates << QStringLiteral("x-terminal-emulator");
    for (const char* name : kCommonTerminals) candidates << QString::fromLatin1(name);

    for (const QString& candidate : candidates) {
        const QString program = findProgram(candidate);
        // A $TERMINAL that cannot be found is passed over like any other candidate.
        if (program.isEmpty())
            continue;
        // x-terminal-emulator and the like are links; the flag belongs to what they name.
        const QString target = QFileInfo(program).canonicalFilePath();
        // An x-terminal-emulator that links to konsole gives "konsole" here and so "--workdir",
        // while the link's own path is what gets started.
        const QString name = QFileInfo(target.isEmpty() ? program : target).fileName();
        return TerminalCommand{QFile::encodeName(program),
                               directoryArguments(name, nativeDirectory)};
    }
    return std::nullopt;
}

}  // namespace zelkor
