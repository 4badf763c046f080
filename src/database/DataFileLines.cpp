#include "database/DataFileLines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "database/ByteScan.h"
#include "database/CaseFold.h"
#include "database/Checksum.h"
#include "database/LargeArrays.h"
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
        // Leading blanks, and the empty fields that commas and line ends between them make.
        pos = skipSeparators(bytes, pos, end);
        if (pos == end)
            break;
        const char c = bytes[pos];
        const bool quoted = c == '"';
        const std::size_t fieldBegin = quoted ? pos + 1 : pos;
        bool high = false;  // a byte that may lead a character of uneven folding
        const std::size_t fieldEnd = findStop(bytes, fieldBegin, end, quoted ? '"' : ',', '\r',
                                              '\n', kLowestLeadOfUnevenFold, high);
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

// The lines of bytes [begin, end) of a mapped data file as its writer leaves them: a double
// quote, a path holding no double quote, CR or LF, a double quote, then CR LF or LF. `begin`
// starts a line and `end` is the start of a line or the end of a file that ends in LF; bytes
// up to 64 past `end` are readable. Nothing when a line is of another form.
std::optional<ParsedPart> lineStarts(const char* bytes, std::size_t begin, std::size_t end) {
    // Bytes are taken 64 at a time as bit masks of the bytes that matter, and the form is
    // checked on the masks at once: every line starts with a quote, every line end follows a
    // quote, there are no other quotes, and a CR is always followed by a LF.
    ParsedPart part;
    part.starts.reserve((end - begin) / 64);
    bool openLead = false;  // the open path holds a byte that may lead an uneven folding
    auto closePath = [&] {
        if (!openLead || part.starts.empty())
            return;
        const char* path = bytes + part.starts.back();
        const char* quote =
            static_cast<const char*>(std::memchr(path, '"', end - part.starts.back()));
        if (!foldKeepsLayout({path, static_cast<std::size_t>(quote - path)}))
            part.unevenFolds.push_back(static_cast<std::uint32_t>(part.starts.size() - 1));
    };
    // Whether a line end begins at `at`, for the byte after a block.
    auto lineEndBeginsAt = [&](std::size_t at) {
        return at < end && (bytes[at] == '\r' || (bytes[at] == '\n' && bytes[at - 1] != '\r'));
    };
    bool lineStartsHere = true;  // byte `base` starts a line
    for (std::size_t base = begin; base < end; base += 64) {
        const ByteMarks m = markBytes(bytes + base, kUnevenFoldLeads);
        const std::uint64_t valid =
            end - base >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << (end - base)) - 1;
        const std::uint64_t quotes = m.quotes & valid, lineFeeds = m.lineFeeds & valid,
                            returns = m.returns & valid, leads = m.leads & valid;
        const std::uint64_t starts = ((lineFeeds << 1) | std::uint64_t(lineStartsHere)) & valid;
        const std::uint64_t nextByte = std::uint64_t(1) << 63;
        // Where a line end begins: a CR, or a LF that follows no CR.
        const std::uint64_t endsBegin =
            returns | (lineFeeds &
                       ~((returns << 1) | std::uint64_t(base > begin && bytes[base - 1] == '\r')));
        const std::uint64_t closings =
            (endsBegin >> 1) | (lineEndBeginsAt(base + 64) ? nextByte : 0);
        const std::uint64_t returnFollowed =
            (lineFeeds >> 1) | (base + 64 < end && bytes[base + 64] == '\n' ? nextByte : 0);
        const std::uint64_t quoteAfterStart =
            ((starts << 1) & quotes) |
            ((starts & nextByte) && base + 64 < end && bytes[base + 64] == '"' ? 1 : 0);
        if ((starts & ~quotes) != 0 || quotes != (starts | closings) || (starts & closings) != 0 ||
            (returns & ~returnFollowed) != 0 || quoteAfterStart != 0)
            return std::nullopt;
        lineStartsHere = (lineFeeds & nextByte) != 0;
        std::size_t from = 0;  // the open path's first byte in this block
        for (std::uint64_t pending = starts; pending != 0; pending &= pending - 1) {
            const std::size_t i = static_cast<std::size_t>(__builtin_ctzll(pending));
            openLead = openLead || (leads & ~((std::uint64_t(1) << from) - 1) &
                                    ((std::uint64_t(1) << i) - 1)) != 0;
            closePath();
            part.starts.push_back(static_cast<std::uint32_t>(base + i + 1));
            openLead = false;
            from = i;
        }
        openLead = openLead || (leads & ~((std::uint64_t(1) << from) - 1)) != 0;
    }
    closePath();
    return part;
}

// Joins the parts' path starts and uneven paths into the list's.
void joinParts(std::vector<ParsedPart>& parsed, std::vector<std::uint32_t>& offsets,
               std::vector<std::uint32_t>& unevenFolds, std::size_t end) {
    const std::size_t parts = parsed.size();
    std::vector<std::size_t> firstIndex(parts + 1, 0);
    for (std::size_t k = 0; k < parts; ++k)
        firstIndex[k + 1] = firstIndex[k] + parsed[k].starts.size();
    reserveInHugePages(offsets, firstIndex[parts] + 1);
    offsets.resize(firstIndex[parts] + 1);
    offsets.back() = static_cast<std::uint32_t>(end);
    for (std::size_t k = 0; k < parts; ++k)
        for (std::uint32_t i : parsed[k].unevenFolds)
            unevenFolds.push_back(static_cast<std::uint32_t>(firstIndex[k] + i));
    runParts(parts, [&](std::size_t k) {
        std::copy(parsed[k].starts.begin(), parsed[k].starts.end(),
                  offsets.begin() + static_cast<std::ptrdiff_t>(firstIndex[k]));
        parsed[k] = {};
    });
}

}  // namespace

// A part boundary follows a line end, where no field runs on.
PathList parseDataFileBuffer(LargeBuffer buffer, std::size_t size) {
    if (size == 0)
        return {};
    char* bytes = buffer.data();
    // Some editors begin a file with a UTF-8 byte-order mark; it is no part of the first path.
    if (size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        std::memset(bytes, '\n', 3);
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
        bool high = false;
        const std::size_t b = findStop(bytes, std::max(bounds[k - 1], size / parts * k), size, '\r',
                                       '\n', '\n', 0xff, high);
        bounds[k] = b < size ? b + 1 : size;
    }
    std::vector<ParsedPart> parsed(parts);
    runParts(parts, [&](std::size_t k) { parsed[k] = parsePart(bytes, bounds[k], bounds[k + 1]); });

    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> unevenFolds;
    joinParts(parsed, offsets, unevenFolds, size);
    return PathList::adopt(std::move(buffer), std::move(offsets), std::move(unevenFolds));
}

void appendDataFileList(PathList&& parsed, PathList& list) {
    if (list.empty())
        list = std::move(parsed);
    else
        list.append(parsed);
}

void parseDataFile(std::string_view bytes, PathList& list) {
    if (bytes.size() > PathList::kMaxBytes)
        throw std::length_error("the directory list would exceed its limit of 4 GiB");
    LargeBuffer buffer(bytes.size() + kDataFileSpare);
    if (!bytes.empty())
        std::memcpy(buffer.data(), bytes.data(), bytes.size());
    appendDataFileList(parseDataFileBuffer(std::move(buffer), bytes.size()), list);
}

std::optional<std::string> mapDataFile(const std::string& fileName,
                                       std::optional<MappedDataFile>& mapped) {
    mapped.reset();
    ReadOnlyFile file;
    if (const auto error = file.open(fileName))
        return error;
    const std::uint64_t size = file.size();
    if (size == 0 || size > PathList::kMaxBytes)
        return std::nullopt;
    try {
        LargeBuffer bytes = file.map(kDataFileSpare);
        if (bytes.data()[size - 1] != '\n')  // the last line has no line end, or ends in a CR only
            return std::nullopt;
        mapped.emplace(std::move(bytes), DataFileStamp{size, file.modifiedNs(), 0}, file.state());
    } catch (const std::bad_alloc&) {
        // Unmappable: read as any data file.
    }
    return std::nullopt;
}

std::vector<std::size_t> MappedDataFile::lineParts(std::size_t parts) const {
    const std::size_t size = this->size();
    const char* bytes = mapping_.data();
    // The first line start within each part's bytes, where there is one.
    std::vector<std::size_t> starts(parts + 1, size);
    runParts(parts, [&](std::size_t k) {
        const std::size_t from = size * k / parts, to = size * (k + 1) / parts;
        if (from == 0) {
            starts[k] = 0;
        } else if (from < to) {
            const void* end = std::memchr(bytes + from - 1, '\n', to - from);
            if (end)
                starts[k] = std::size_t(static_cast<const char*>(end) - bytes) + 1;
        }
    });
    // A part without one ends where the next begins.
    for (std::size_t k = parts; k-- > 0;) starts[k] = std::min(starts[k], starts[k + 1]);
    return starts;
}

bool indexMappedLines(MappedDataFile&& file, PathList& list) {
    const std::size_t size = file.size();
    const char* bytes = file.bytes();
    const std::size_t parts = partsFor(size, std::size_t(4) << 20);
    const std::vector<std::size_t> bounds = file.lineParts(parts);
    std::vector<std::optional<ParsedPart>> found(parts);
    runParts(parts, [&](std::size_t k) {
        file.prefault(size * k / parts, size * (k + 1) / parts);
        found[k] = lineStarts(bytes, bounds[k], bounds[k + 1]);
    });
    std::vector<ParsedPart> parsed;
    for (auto& part : found) {
        if (!part)
            return false;
        parsed.push_back(std::move(*part));
    }
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint32_t> unevenFolds;
    joinParts(parsed, offsets, unevenFolds, size);
    list = PathList::adopt(std::move(file.mapping_), std::move(offsets), std::move(unevenFolds),
                           PathList::Layout::DataFileLines);
    return true;
}

std::uint64_t mappedChecksum(const PathList& list) {
    const std::span<const char> bytes(list.arena(), list.offsets().back());
    return Checksum::ofParts({&bytes, 1});
}

}  // namespace zelkor
