#include "database/CacheFile.h"

#include "database/Checksum.h"
#include "platform/AtomicFileWriter.h"

namespace zelkor {

std::optional<QString> writeCacheFile(const QString& fileName, const CacheKind& kind,
                                      const DataFileStamp& stamp,
                                      std::initializer_list<std::span<const char>> body) {
    CacheFileHeader header{};
    header.kind = kind;
    header.dataSize = stamp.size;
    header.dataModifiedNs = stamp.modifiedNs;
    header.dataChecksum = stamp.checksum;
    for (std::span<const char> part : body) header.bodySize += part.size();
    header.bodyChecksum = Checksum::ofParts(body);

    AtomicFileWriter file(fileName);
    if (auto error = file.open())
        return error;
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
    for (std::span<const char> part : body) file.write(part.data(), part.size());
    return file.commit();
}

}  // namespace zelkor
