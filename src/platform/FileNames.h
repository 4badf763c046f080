#pragma once

#include <QFile>
#include <QString>
#include <optional>
#include <string>

namespace zelkor {

// Between Qt's file names and reasons and the system's bytes, for the parts that work
// without Qt.
inline std::string nativeName(const QString& fileName) {
    return QFile::encodeName(fileName).toStdString();
}

inline std::optional<QString> reasonText(const std::optional<std::string>& reason) {
    if (!reason)
        return std::nullopt;
    return QString::fromLocal8Bit(*reason);
}

}  // namespace zelkor
