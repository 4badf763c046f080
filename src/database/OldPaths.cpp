#include "database/OldPaths.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <string>

#include "database/Checksum.h"
#include "database/DataFileLines.h"
#include "database/Parallel.h"
#include "database/PathList.h"
#include "platform/FileNames.h"

namespace zelkor {

void OldPathsInList::forEach(const Sink& sink) const {
    for (std::size_t i = 0; i < list_.size(); ++i) sink(list_.path(i));
}

std::optional<QString> OldPathsInFile::open(const QString& fileName) {
    if (const QFileInfo info(fileName); !info.exists() || info.isDir())
        return std::nullopt;
    file_.emplace();
    return reasonText(file_->open(nativeName(fileName)));
}

void OldPathsInFile::prove() {
    passChecked(nullptr);
}

void OldPathsInFile::forEach(const Sink& sink) const {
    passChecked(&sink);
}

void OldPathsInFile::passChecked(const Sink* sink) const {
    if (!file_ || failure_)
        return;
    std::uint64_t checksum = 0;
    failure_ = pass(sink, checksum);
    if (failure_)
        return;
    if (!passed_)
        stamp_ = {file_->size(), file_->modifiedNs(), checksum};
    else if (checksum != stamp_.checksum)
        failure_ = QStringLiteral("the data file changed while the rebuild read it");
    passed_ = true;
}

// The file is read a piece at a time; the lines are parsed a piece at a time, each run cut
// after its last line end, where no field runs on.
std::optional<QString> OldPathsInFile::pass(const Sink* sink, std::uint64_t& checksum) const {
    if (!sink)
        return sumOnAllThreads(checksum);
    constexpr std::size_t kPiece = 64 * 1024;
    constexpr std::size_t kRun = kPiece;
    Checksum::Stream sum;
    std::string run;
    // One block for every run: a block mapped and unmapped per run would stop every thread of
    // the walk beside this pass to flush its address cache.
    LargeBuffer room;
    auto parse = [&](std::size_t upTo) {
        if (room.capacity() < upTo + kDataFileSpare)
            room = LargeBuffer(std::max(upTo, 2 * kRun) + kDataFileSpare);
        std::memcpy(room.data(), run.data(), upTo);
        PathList lines = parseDataFileBuffer(std::move(room), upTo);
        for (std::size_t i = 0; i < lines.size(); ++i) (*sink)(lines.path(i));
        room = lines.takeArena();
        // What follows starts a line; the line end keeps it from being taken for the file's
        // start, where a byte-order mark is dropped.
        run.erase(0, upTo);
        run.insert(run.begin(), '\n');
    };
    std::string piece(kPiece, '\0');
    const std::uint64_t size = file_->size();
    try {
        for (std::uint64_t at = 0; at < size;) {
            const std::size_t want = std::min<std::uint64_t>(kPiece, size - at);
            std::size_t got = 0;
            if (auto failure = file_->readAt(at, piece.data(), want, got))
                return reasonText(failure);
            if (got != want)
                return QStringLiteral("the data file changed while the rebuild read it");
            sum.add(piece.data(), got);
            at += got;
            run.append(piece.data(), got);
            if (run.size() >= kRun) {
                const std::size_t end = run.find_last_of("\r\n");
                if (end != std::string::npos)
                    parse(end + 1);
            }
        }
        parse(run.size());
    } catch (const std::length_error& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory to read the data file");
    }
    checksum = sum.total();
    return std::nullopt;
}

// Each thread reads whole checksum blocks, a piece at a time. The pieces are small and on the
// threads' stacks: a heap buffer freed on a pool thread stays with the process.
std::optional<QString> OldPathsInFile::sumOnAllThreads(std::uint64_t& checksum) const {
    constexpr std::size_t kPiece = 16 * 1024;
    const QString changed = QStringLiteral("the data file changed while the rebuild read it");
    const QString lacking = QStringLiteral("not enough memory to read the data file");
    const std::uint64_t size = file_->size();
    const std::size_t blocks = std::size_t((size + Checksum::kBlock - 1) / Checksum::kBlock);
    const std::size_t parts = partsFor(blocks, 1);
    std::vector<std::vector<std::uint64_t>> sums(parts);
    std::vector<std::optional<QString>> failures(parts);
    runParts(parts, [&](std::size_t part) {
        try {
            char piece[kPiece];
            Checksum::Stream sum;
            const std::uint64_t end = std::min<std::uint64_t>(
                size, std::uint64_t(blocks * (part + 1) / parts) * Checksum::kBlock);
            for (std::uint64_t at = std::uint64_t(blocks * part / parts) * Checksum::kBlock;
                 at < end;) {
                const std::size_t want = std::min<std::uint64_t>(kPiece, end - at);
                std::size_t got = 0;
                failures[part] = reasonText(file_->readAt(at, piece, want, got));
                if (!failures[part] && got != want)
                    failures[part] = changed;
                if (failures[part])
                    return;
                sum.add(piece, got);
                at += got;
            }
            sums[part] = sum.blockSums();
        } catch (const std::bad_alloc&) {
            failures[part] = lacking;
        }
    });
    std::vector<std::uint64_t> all;
    for (std::size_t part = 0; part < parts; ++part) {
        if (failures[part])
            return failures[part];
        all.insert(all.end(), sums[part].begin(), sums[part].end());
    }
    checksum = Checksum::combine(all);
    return std::nullopt;
}

}  // namespace zelkor
