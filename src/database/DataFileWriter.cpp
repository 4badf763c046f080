#include "database/DataFileWriter.h"

namespace zelkor {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

}  // namespace

DataFileWriter::DataFileWriter(const QString& fileName) : file_(fileName) {}

std::optional<QString> DataFileWriter::open() {
    if (!file_.open(QIODevice::WriteOnly))
        return file_.errorString();
    chunk_.reserve(kChunkBytes + 4096);
    return std::nullopt;
}

void DataFileWriter::add(std::string_view path) {
    chunk_ += '"';
    chunk_.append(path);
    chunk_ += "\"\r\n";
    if (chunk_.size() >= kChunkBytes)
        flush();
}

bool DataFileWriter::flush() {
    if (!failed_ && !chunk_.empty())
        failed_ = file_.write(chunk_.data(), static_cast<qint64>(chunk_.size())) !=
                  static_cast<qint64>(chunk_.size());
    chunk_.clear();
    return !failed_;
}

std::optional<QString> DataFileWriter::commit() {
    if (!flush() || !file_.commit()) {
        QString reason = file_.errorString();
        if (file_.isOpen())
            file_.cancelWriting();
        return reason;
    }
    return std::nullopt;
}

}  // namespace zelkor
