/*
 * Gathers quoted lines into a chunk and passes each full one to both checksum and file, so
 * commit() can stamp the result without reading its bytes back.
 */
#include "database/DataFileWriter.h"

#include "database/Checksum.h"
#include "platform/FileNames.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

namespace {

void addLine(std::string& chunk, std::string_view path) {
    chunk += '"';
    chunk.append(path);
    chunk += "\"\r\n";
}

}  // namespace

DataFileWriter::DataFileWriter(const QString& fileName) : fileName_(fileName), file_(fileName) {}

std::optional<QString> DataFileWriter::open() {
    if (auto failure = file_.open())
        return failure;
    // A line is added before the size is checked, so a chunk may pass kChunk by almost a line.
    chunk_.reserve(kChunk + 4096);
    return std::nullopt;
}

void DataFileWriter::add(std::string_view path) {
    addLine(chunk_, path);
    if (chunk_.size() >= kChunk)
        flush();
}

// After a failed write the rest is dropped; commit() gives the reason.
void DataFileWriter::flush() {
    checksum_.add(chunk_.data(), chunk_.size());
    file_.write(chunk_.data(), chunk_.size());
    // Going from 1,000,000 to 1,065,536 bytes crosses the 1,048,576 step and starts write-back.
    const std::uint64_t before = size_;
    size_ += chunk_.size();
    chunk_.clear();
    // The disk writes while the rest is made.
    if (size_ / kWriteBackStep != before / kWriteBackStep)
        file_.startWriteBack();
}

std::optional<QString> DataFileWriter::commit() {
    flush();
    if (auto failure = file_.commit())
        return failure;
    // A failed open or a different size leaves the stamp empty, yet the commit still succeeds.
    ReadOnlyFile written;
    if (!written.open(nativeName(fileName_)) && written.size() == size_)
        stamp_ = DataFileStamp{size_, written.modifiedNs(), checksum_.total()};
    return std::nullopt;
}

}  // namespace zelkor
