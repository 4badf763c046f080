#pragma once

#include <QByteArray>

namespace zelkor {

// Starts another program from a command line, without waiting for it. Production splits the
// line and runs it directly, never through a shell; tests record the lines.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // workingDirectory is a drive-letter path where the program begins; empty: where this
    // program is. A command that cannot be started is reported to the user here; the caller
    // goes on either way.
    virtual void start(const QByteArray& commandLine, const QByteArray& workingDirectory = {}) = 0;
};

}  // namespace zelkor
