#include "database/DataFileWriter.h"

#include "database/Checksum.h"
#include "platform/FileNames.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

DataFileWriter::DataFileWriter(const QString& fileName) : fileName_(fileName), file_(fileName) {}

std::optional<QString> DataFileWriter::open() {
    if (auto failure = file_.open())
        return failure;
    chunk_.reserve(Checksum::kBlock + 4096);
    return std::nullopt;
}

void DataFileWriter::add(std::string_view path) {
    chunk_ += '"';
    chunk_.append(path);
    chunk_ += "\"\r\n";
    if (chunk_.size() >= Checksum::kBlock)
        flush(false);
}

// After a failed write the rest is dropped; commit() gives the reason.
void DataFileWriter::flush(bool all) {
    std::size_t at = 0;
    while (chunk_.size() - at >= Checksum::kBlock || (all && at < chunk_.size())) {
        const std::size_t length = std::min(Checksum::kBlock, chunk_.size() - at);
        sums_.push_back(Checksum::ofBlock(chunk_.data() + at, length));
        file_.write(chunk_.data() + at, length);
        size_ += length;
        at += length;
    }
    chunk_.erase(0, at);
}

std::optional<QString> DataFileWriter::commit() {
    flush(true);
    if (auto failure = file_.commit())
        return failure;
    ReadOnlyFile written;
    if (!written.open(nativeName(fileName_)) && written.size() == size_)
        stamp_ = DataFileStamp{size_, written.modifiedNs(), Checksum::combine(sums_)};
    return std::nullopt;
}

}  // namespace zelkor
