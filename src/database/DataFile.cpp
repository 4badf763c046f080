/*
 * Loads a list of paths from a data file and writes one back, returning failures as texts. Loading
 * into an empty list first tries to map the file and index its lines in place; otherwise
 * readDataFile() reads the bytes into a buffer on several threads and has them parsed. Writing
 * passes the paths one by one to a DataFileWriter, whose commit() ends the work.
 */
#include "database/DataFile.h"

#include <algorithm>
#include <stdexcept>

#include "database/Checksum.h"
#include "database/DataFileWriter.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "platform/FileNames.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

std::optional<QString> readDataFile(const QString& fileName, PathList& list, DataFileStamp* stamp) {
    ReadOnlyFile file;
    if (const auto error = file.open(nativeName(fileName)))
        return reasonText(error);
    const std::uint64_t size = file.size();
    // Checked before any memory is taken; the list's offsets are 32 bits wide and could not reach
    // further.
    if (size > PathList::kMaxBytes)
        return QStringLiteral("%1 holds %2 bytes; the directory list takes at most 4 GiB")
            .arg(fileName)
            .arg(size);
    try {
        // Read in parts on all threads: the first touch of fresh memory is what costs here.
        // A part is whole checksum blocks, each summed while it is still in the cache.
        LargeBuffer buffer(static_cast<std::size_t>(size) + kDataFileSpare);
        const std::size_t blocks = (size + Checksum::kBlock - 1) / Checksum::kBlock;
        const std::size_t parts = partsFor(size, std::size_t(4) << 20);
        std::vector<std::uint64_t> sums(stamp ? blocks : 0);
        std::vector<std::optional<std::string>> errors(parts);
        std::vector<std::size_t> got(parts, 0);
        // Parts begin on block borders, so no two threads share a block's sum. Ten blocks of 1 MiB
        // in three parts begin at 0, 3 and 6 MiB; the last end is cut to the file's size.
        auto partBegin = [&](std::size_t k) {
            return std::min<std::uint64_t>(blocks * k / parts * Checksum::kBlock, size);
        };
        runParts(parts, [&](std::size_t k) {
            for (std::uint64_t at = partBegin(k), to = partBegin(k + 1); at < to;) {
                const std::size_t length = std::min<std::uint64_t>(Checksum::kBlock, to - at);
                std::size_t n = 0;
                errors[k] = file.readAt(at, buffer.data() + at, length, n);
                got[k] += n;
                // A short read leaves this block's sum unset, which does no harm: the total then
                // falls below size and the sums are not used.
                if (errors[k] || n < length)
                    return;
                if (stamp)
                    sums[at / Checksum::kBlock] = Checksum::ofBlock(buffer.data() + at, n);
                at += n;
            }
        });
        std::size_t read = 0;  // up to the first short part: the file shrank meanwhile
        for (std::size_t k = 0; k < parts; ++k) {
            if (errors[k])
                return reasonText(errors[k]);
            read += got[k];
            // Later parts may have been read in full, but their bytes lie behind a gap in the
            // buffer and cannot be joined to the earlier ones.
            if (got[k] < partBegin(k + 1) - partBegin(k))
                break;
        }
        if (stamp) {
            // A file that shrank while it was read has no stamp that a cache could match.
            *stamp = read == size ? DataFileStamp{size, file.modifiedNs(), Checksum::combine(sums)}
                                  : DataFileStamp{};
        }
        // The list is first touched here, so a failed read leaves it as it was.
        appendDataFileList(parseDataFileBuffer(std::move(buffer), read), list);
    } catch (const std::length_error& e) {
        // A file of exactly the greatest size passes the check above but ends here if its last
        // line lacks a line end, as the parser adds one.
        return QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory for %1 bytes").arg(size);
    }
    return std::nullopt;
}

// No error does not mean that mapped holds a file: it stays empty for one that is empty, too
// large, unmappable or not ended by a LF.
std::optional<QString> mapDataFile(const QString& fileName, std::optional<MappedDataFile>& mapped) {
    return reasonText(mapDataFile(nativeName(fileName), mapped));
}

std::optional<QString> mapDataFile(const QString& fileName, PathList& list, DataFileStamp* stamp) {
    // Indexing replaces the whole list, so a list that already holds paths has to take the other
    // way.
    if (list.empty()) {
        std::optional<MappedDataFile> mapped;
        if (const auto error = mapDataFile(fileName, mapped))
            return error;
        if (mapped) {
            // Taken before the file is moved from. It carries 0 for the checksum, as the bytes
            // have not been summed; mappedChecksum() can work that out from the list.
            const DataFileStamp mappedStamp = mapped->stamp();
            // When a line has another form this returns false before touching the list, which is
            // then still empty for readDataFile().
            if (indexMappedLines(std::move(*mapped), list)) {
                if (stamp)
                    *stamp = mappedStamp;
                return std::nullopt;
            }
        }
    }
    // Lines of another form, or a list to append to: read as any data file.
    return readDataFile(fileName, list, stamp);
}

std::optional<QString> writeDataFile(const QString& fileName, const PathList& list,
                                     DataFileStamp* stamp) {
    DataFileWriter writer(fileName);
    if (const auto error = writer.open())
        return error;
    for (std::size_t i = 0; i < list.size(); ++i) writer.add(list.path(i));
    if (auto error = writer.commit())
        return error;
    // Set only after a successful commit, so a failed write leaves the caller's stamp alone.
    if (stamp)
        *stamp = writer.stamp();
    return std::nullopt;
}

}  // namespace zelkor
