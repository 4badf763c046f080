#include "database/DataFileWriter.h"

namespace zelkor {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

}  // namespace

DataFileWriter::DataFileWriter(const QString& fileName) : file_(fileName) {}

std::optional<QString> DataFileWriter::open() {
    if (auto failure = file_.open())
        return failure;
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

// After a failed write the rest is dropped; commit() gives the reason.
void DataFileWriter::flush() {
    file_.write(chunk_.data(), chunk_.size());
    chunk_.clear();
}

std::optional<QString> DataFileWriter::commit() {
    flush();
    return file_.commit();
}

}  // namespace zelkor
