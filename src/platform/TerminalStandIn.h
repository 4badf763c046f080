#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace zelkor {

// "command.com" stands for the user's terminal.
bool isPromptCall(QByteArrayView line);

struct TerminalCommand {
    QByteArray program;  // absolute path of the executable
    QList<QByteArray> arguments;
};

// The user's terminal, to be started in nativeDirectory: $TERMINAL, else x-terminal-emulator,
// else the first of a few common terminals on PATH. Terminals that open their windows from a
// running server get their own working-directory flag as well. Nothing when none is found.
std::optional<TerminalCommand> findTerminal(const QByteArray& nativeDirectory);

}  // namespace zelkor
