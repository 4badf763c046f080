#pragma once

#include <QString>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

#include "database/CacheFileReader.h"
#include "database/Checksum.h"
#include "platform/AtomicFileWriter.h"

namespace zelkor {

// Replaces the file atomically with the header and the body, its parts in order (the frame of
// CacheFileReader.h); gives the reason when it cannot be written. A cache is not forced to
// disk: one a power cut damages fails its checksum and is only made again.
std::optional<QString> writeCacheFile(const QString& fileName, const CacheKind& kind,
                                      const DataFileStamp& stamp,
                                      std::initializer_list<std::span<const char>> body);

// The same, with the body given a piece at a time, so that it need not be held whole in memory;
// the header goes in last, once the stamp of the data file is known.
class CacheFileWriter {
public:
    explicit CacheFileWriter(const QString& fileName);
    // The reason when no new version can be started.
    std::optional<QString> open();
    void add(std::span<const char> bytes);
    // Replaces the file with the header and the body added; gives the reason when it cannot.
    std::optional<QString> commit(const CacheKind& kind, const DataFileStamp& stamp);

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    void flush();

    AtomicFileWriter file_;
    std::vector<char> chunk_;  // the body's bytes not yet written
    Checksum::Stream checksum_;
    std::uint64_t size_ = 0;
};

}  // namespace zelkor
