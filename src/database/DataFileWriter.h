#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/Checksum.h"
#include "database/DataFile.h"
#include "platform/AtomicFileWriter.h"

namespace zelkor {

// Writes a data file path by path, without the whole list in memory: each path between double
// quotes and ended by CR LF. The previous file is replaced only by a successful commit(), so a
// failure at any point leaves it whole.
class DataFileWriter {
public:
    explicit DataFileWriter(const QString& fileName);

    // The reason when the file cannot be written, such as "No space left on device".
    std::optional<QString> open();
    void add(std::string_view path);
    std::optional<QString> commit();
    // After a successful commit: the stamp of the file written, for the caches made beside it
    // (empty when the file was replaced again at once).
    const DataFileStamp& stamp() const { return stamp_; }

private:
    // Small: a rebuild's memory is mostly its tree, and what a writer holds adds to it.
    static constexpr std::size_t kChunk = 64 * 1024;
    static constexpr std::size_t kWriteBackStep = 1024 * 1024;

    void flush();

    QString fileName_;
    AtomicFileWriter file_;
    std::string chunk_;
    Checksum::Stream checksum_;
    std::uint64_t size_ = 0;
    DataFileStamp stamp_;
};

}  // namespace zelkor
