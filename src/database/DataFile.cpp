#include "database/DataFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "database/ByteScan.h"
#include "database/CaseFold.h"
#include "database/Checksum.h"
#include "database/DataFileWriter.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "platform/ReadOnlyFile.h"

namespace zelkor {

namespace {

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

struct ParsedPart {
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> unevenFolds;  // indices within the part
};

// Parses bytes [begin, end) of the buffer in place: each path moves down to where the
// previous one ended and gets a '\n'; the rest of the part becomes '\n's. Every byte written
// lies below every byte still to be read.
ParsedPart parsePart(char* bytes, std::size_t begin, std::size_t end) {
    ParsedPart part;
    part.starts.reserve((end - begin) / 64);
    std::size_t out = begin;
    std::size_t pos = begin;
    while (pos < end) {
        while (pos < end && bytes[pos] == ' ') ++pos;
        if (pos == end)
            break;
        const char c = bytes[pos];
        if (isLineEnd(c) || c == ',') {
            ++pos;
            continue;
        }
        const bool quoted = c == '"';
        const std::size_t fieldBegin = quoted ? pos + 1 : pos;
        bool high = false;
        const std::size_t fieldEnd =
            findStop(bytes, fieldBegin, end, quoted ? '"' : ',', '\r', '\n', high);
        pos = fieldEnd;
        if (quoted)  // what follows the closing quote is dropped up to the field's end
            while (pos < end && bytes[pos] != ',' && !isLineEnd(bytes[pos])) ++pos;
        if (pos < end)
            ++pos;
        const std::size_t length = fieldEnd - fieldBegin;
        if (length == 0)
            continue;
        if (high && !foldKeepsLayout({bytes + fieldBegin, length}))
            part.unevenFolds.push_back(static_cast<std::uint32_t>(part.starts.size()));
        part.starts.push_back(static_cast<std::uint32_t>(out));
        std::memmove(bytes + out, bytes + fieldBegin, length);
        out += length;
        bytes[out++] = '\n';
    }
    std::memset(bytes + out, '\n', end - out);
    return part;
}

// Room a buffer needs beyond the file's bytes: the line end a last line may lack, then the
// padding.
constexpr std::size_t kSpare = 1 + PathList::kPadding;

// Turns `size` bytes of data file in `buffer` (with kSpare to spare) into a list, in parts on
// all threads; a part boundary follows a line end, where no field runs on.
PathList parseBuffer(LargeBuffer buffer, std::size_t size) {
    if (size == 0)
        return {};
    char* bytes = buffer.data();
    // A last line without its line end is a line like any other. Ending it here keeps the
    // in-place parse within the part: a path's '\n' never lands beyond the bytes it read.
    if (!isLineEnd(bytes[size - 1]))
        bytes[size++] = '\n';
    if (size > PathList::kMaxBytes)
        throw std::length_error("the directory list would exceed its limit of 4 GiB");
    std::memset(bytes + size, 0, PathList::kPadding);
    const std::size_t parts = partsFor(size, std::size_t(1) << 20);
    std::vector<std::size_t> bounds(parts + 1, size);
    bounds[0] = 0;
    for (std::size_t k = 1; k < parts; ++k) {
        std::size_t b = std::max(bounds[k - 1], size / parts * k);
        while (b < size && !isLineEnd(bytes[b])) ++b;
        bounds[k] = b < size ? b + 1 : size;
    }
    std::vector<ParsedPart> parsed(parts);
    runParts(parts, [&](std::size_t k) { parsed[k] = parsePart(bytes, bounds[k], bounds[k + 1]); });

    std::vector<std::size_t> firstIndex(parts + 1, 0);
    for (std::size_t k = 0; k < parts; ++k)
        firstIndex[k + 1] = firstIndex[k] + parsed[k].starts.size();
    std::vector<std::uint32_t> offsets(firstIndex[parts] + 1);
    offsets.back() = static_cast<std::uint32_t>(size);
    std::vector<std::uint32_t> unevenFolds;
    for (std::size_t k = 0; k < parts; ++k)
        for (std::uint32_t i : parsed[k].unevenFolds)
            unevenFolds.push_back(static_cast<std::uint32_t>(firstIndex[k] + i));
    runParts(parts, [&](std::size_t k) {
        std::copy(parsed[k].starts.begin(), parsed[k].starts.end(),
                  offsets.begin() + static_cast<std::ptrdiff_t>(firstIndex[k]));
        parsed[k] = {};
    });
    return PathList::adopt(std::move(buffer), std::move(offsets), std::move(unevenFolds));
}

void appendList(PathList&& parsed, PathList& list) {
    if (list.empty())
        list = std::move(parsed);
    else
        list.append(parsed);
}

}  // namespace

void parseDataFile(std::string_view bytes, PathList& list) {
    if (bytes.size() > PathList::kMaxBytes)
        throw std::length_error("the directory list would exceed its limit of 4 GiB");
    LargeBuffer buffer(bytes.size() + kSpare);
    if (!bytes.empty())
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
    appendList(parseBuffer(std::move(buffer), bytes.size()), list);
}

std::optional<QString> readDataFile(const QString& fileName, PathList& list, DataFileStamp* stamp) {
    ReadOnlyFile file;
    if (const auto error = file.open(fileName))
        return error;
    const std::uint64_t size = file.size();
    if (size > PathList::kMaxBytes)
        return QStringLiteral("%1 holds %2 bytes; the directory list takes at most 4 GiB")
            .arg(fileName)
            .arg(size);
    try {
        // Read in parts on all threads: the first touch of fresh memory is what costs here.
        // A part is whole checksum blocks, each summed while it is still in the cache.
        LargeBuffer buffer(static_cast<std::size_t>(size) + kSpare);
        const std::size_t blocks = (size + Checksum::kBlock - 1) / Checksum::kBlock;
        const std::size_t parts = partsFor(size, std::size_t(4) << 20);
        std::vector<std::uint64_t> sums(stamp ? blocks : 0);
        std::vector<std::optional<QString>> errors(parts);
        std::vector<std::size_t> got(parts, 0);
        auto partBegin = [&](std::size_t k) {
            return std::min<std::uint64_t>(blocks * k / parts * Checksum::kBlock, size);
        };
        runParts(parts, [&](std::size_t k) {
            for (std::uint64_t at = partBegin(k), to = partBegin(k + 1); at < to;) {
                const std::size_t length = std::min<std::uint64_t>(Checksum::kBlock, to - at);
                std::size_t n = 0;
                errors[k] = file.readAt(at, buffer.data() + at, length, n);
                got[k] += n;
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
                return errors[k];
            read += got[k];
            if (got[k] < partBegin(k + 1) - partBegin(k))
                break;
        }
        if (stamp) {
            // A file that shrank while it was read has no stamp that a cache could match.
            *stamp = read == size ? DataFileStamp{size, file.modifiedNs(), Checksum::combine(sums)}
                                  : DataFileStamp{};
        }
        appendList(parseBuffer(std::move(buffer), read), list);
    } catch (const std::length_error& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory for %1 bytes").arg(size);
    }
    return std::nullopt;
}

std::optional<QString> writeDataFile(const QString& fileName, const PathList& list) {
    DataFileWriter writer(fileName);
    if (const auto error = writer.open())
        return error;
    for (std::size_t i = 0; i < list.size(); ++i) writer.add(list.path(i));
    return writer.commit();
}

}  // namespace zelkor
