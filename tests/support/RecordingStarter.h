#pragma once

#include <QByteArray>
#include <vector>

#include "platform/ProgramStarter.h"

namespace zelkor::test {

// Records every command line handed to the program starter, in order; nothing is started.
class RecordingStarter : public ProgramStarter {
public:
    struct Started {
        QByteArray commandLine;
        QByteArray workingDirectory;
        bool operator==(const Started&) const = default;
    };

    void start(const QByteArray& commandLine, const QByteArray& workingDirectory) override {
        started.push_back({commandLine, workingDirectory});
    }

    std::vector<QByteArray> commandLines() const {
        std::vector<QByteArray> lines;
        for (const Started& s : started) lines.push_back(s.commandLine);
        return lines;
    }

    std::vector<Started> started;
};

}  // namespace zelkor::test
