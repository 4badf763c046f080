#pragma once

#include <QByteArray>
#include <QStringList>
#include <cstdlib>
#include <optional>

#include "platform/DriveService.h"
#include "platform/ProcessControl.h"

namespace zelkor::bench {

// Every drive letter present, so no path of a generated list is passed over.
class AllDrives : public DriveService {
public:
    QByteArray logicalDriveStrings() override {
        QByteArray out;
        for (char c = 'c'; c <= 'z'; ++c) out += QByteArray(1, c) + ":\\" + QByteArray(1, '\0');
        return out;
    }
    QStringList driveListEntries() override { return {}; }
    std::optional<QByteArray> toNative(const QByteArray&) override { return std::nullopt; }
};

// A fatal data-file error ends the benchmark with the program's exit code.
class ExitOnEnd : public ProcessControl {
public:
    void endProcess(int code) override { std::exit(code); }
};

}  // namespace zelkor::bench
