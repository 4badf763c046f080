#include "database/DataFile.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

#include "database/PathList.h"

namespace zelkor {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

void parseDataFile(std::string_view bytes, PathList& list) {
    const std::size_t n = bytes.size();
    std::size_t pos = 0;
    while (pos < n) {
        while (pos < n && bytes[pos] == ' ') ++pos;
        if (pos == n)
            break;
        const char c = bytes[pos];
        if (isLineEnd(c) || c == ',') {
            ++pos;
            continue;
        }
        std::size_t begin = pos;
        std::size_t end;
        if (c == '"') {
            begin = pos + 1;
            end = begin;
            while (end < n && bytes[end] != '"' && !isLineEnd(bytes[end])) ++end;
            pos = end;
            while (pos < n && bytes[pos] != ',' && !isLineEnd(bytes[pos])) ++pos;
        } else {
            end = begin;
            while (end < n && bytes[end] != ',' && !isLineEnd(bytes[end])) ++end;
            pos = end;
        }
        if (end > begin)
            list.append(bytes.substr(begin, end - begin));
        if (pos < n)
            ++pos;  // the comma or line end that ended the field
    }
}

void formatDataFile(const PathList& list, std::size_t first, std::size_t last, std::string& out) {
    for (std::size_t i = first; i < last; ++i) {
        out += '"';
        out.append(list.path(i));
        out += "\"\r\n";
    }
}

std::optional<QString> readDataFile(const QString& fileName, PathList& list) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return file.errorString();
    if (static_cast<quint64>(file.size()) > PathList::kMaxBytes)
        return QStringLiteral("%1 holds %2 bytes; the directory list takes at most 4 GiB")
            .arg(fileName)
            .arg(file.size());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    PathList loaded;
    try {
        parseDataFile(std::string_view(bytes.constData(), bytes.size()), loaded);
        list.append(loaded);
    } catch (const std::length_error& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

std::optional<QString> writeDataFile(const QString& fileName, const PathList& list) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    constexpr std::size_t kPathsPerWrite = 16384;
    std::string chunk;
    for (std::size_t first = 0; first < list.size(); first += kPathsPerWrite) {
        chunk.clear();
        formatDataFile(list, first, std::min(list.size(), first + kPathsPerWrite), chunk);
        if (file.write(chunk.data(), static_cast<qint64>(chunk.size())) !=
            static_cast<qint64>(chunk.size())) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return reason;
        }
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}  // namespace zelkor
