#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace zelkor::fuzz {

// A folder for the files one fuzz target writes, kept for the whole run.
inline const QTemporaryDir& scratchDir() {
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

inline QString scratchFile(const QString& name) {
    return scratchDir().filePath(name);
}

inline void putFile(const QString& path, std::string_view bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        std::abort();
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A broken promise ends the run, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char* promise, int line) {
    std::fprintf(stderr, "broken promise at line %d: %s\n", line, promise);
    std::abort();
}

#define FUZZ_CHECK(promise) ((promise) ? void() : ::zelkor::fuzz::fail(#promise, __LINE__))

}  // namespace zelkor::fuzz
