/*
 * Holds the results rows as indices into a path list snapshot and shrinks them as the user narrows
 * the search. New results replace list and entries in one model reset; narrowing tests the rows in
 * parallel, then either removes runs of rows or resets and leaves the keep marks for
 * takeRowsKeptByReset(). While runs are being removed, rowCount() and entryAt() read two vectors
 * joined at splitRow_, so a view gets consistent answers between signals.
 */
#include "database/ResultsModel.h"

#include "database/ByteText.h"
#include "database/CaseFold.h"
#include "database/Matcher.h"
#include "database/Parallel.h"
#include "database/PathList.h"

#include <algorithm>
#include <utility>

namespace zelkor {

namespace {

// Runs of removed rows counted up to `limit`.
std::size_t removedRuns(const std::vector<std::uint8_t>& keep, std::size_t limit) {
    // A run starts at a removed row that is the first or follows a kept one: keep 1,0,0,1,0 gives
    // 2. Stopping at the limit is enough, as the caller asks just whether the limit is reached.
    std::size_t runs = 0;
    for (std::size_t row = 0; row < keep.size() && runs < limit; ++row)
        runs += !keep[row] && (row == 0 || keep[row - 1]);
    return runs;
}

}  // namespace

int ResultsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // In mid-removal the count is the untouched rows below splitRow_ plus the tail of kept_;
    // SIZE_MAX marks the normal state.
    if (splitRow_ != SIZE_MAX)
        return static_cast<int>(splitRow_ + kept_.size() - keptFrom_);
    return static_cast<int>(entries_.size());
}

QModelIndex ResultsModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column != 0 || parent.isValid() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

std::uint32_t ResultsModel::entryAt(int row) const {
    const auto r = static_cast<std::size_t>(row);
    if (r >= splitRow_)
        return kept_[keptFrom_ + (r - splitRow_)];
    return entries_[r];
}

std::string_view ResultsModel::pathView(int row) const {
    return list_->path(entryAt(row));
}

QByteArray ResultsModel::pathAt(int row) const {
    const std::string_view path = pathView(row);
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    const std::string_view path = pathView(index.row());
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

void ResultsModel::clear() {
    setEntries(nullptr, {});
}

void ResultsModel::setEntries(std::shared_ptr<const PathList> list,
                              std::vector<std::uint32_t> entries) {
    keptByReset_ = {};
    beginResetModel();
    list_ = std::move(list);
    entries_ = std::move(entries);
    endResetModel();
}

void ResultsModel::swapEntries(std::shared_ptr<const PathList> list,
                               std::vector<std::uint32_t>& entries) {
    keptByReset_ = {};
    beginResetModel();
    list_ = std::move(list);
    entries_.swap(entries);
    endResetModel();
}

void ResultsModel::keepLastPartsContaining(const QString& text) {
    keptByReset_ = {};
    if (entries_.empty())
        return;
    const std::string folded = caseFolded(bytesOfText(text));
    const std::size_t rows = entries_.size();
    // Bytes rather than vector<bool>, whose packed bits the parallel parts could not write without
    // a data race.
    std::vector<std::uint8_t> keep(rows);
    const std::size_t parts = partsFor(rows, 16384);
    runParts(parts, [&](std::size_t part) {
        for (std::size_t row = rows * part / parts; row < rows * (part + 1) / parts; ++row)
            keep[row] = lastPartContains(list_->path(entries_[row]), folded);
    });
    std::vector<std::uint32_t> kept;
    for (std::size_t row = 0; row < rows; ++row)
        if (keep[row])
            kept.push_back(entries_[row]);
    if (kept.size() == rows)
        return;
    // A reset costs a view a fraction of a run's removal per row, so it pays when the runs
    // are many, and a quarter of the rows that stay or more.
    const std::size_t resetRuns = std::max(resetAtRuns_, (kept.size() + 3) / 4);
    // With the default of 4096, 1000 rows that stay need 4096 runs for a reset, and 100000 need
    // 25000.
    if (removedRuns(keep, resetRuns) < resetRuns) {
        removeRuns(keep, std::move(kept));
        return;
    }
    beginResetModel();
    entries_ = std::move(kept);
    endResetModel();
    keptByReset_ = std::move(keep);
}

std::vector<std::uint8_t> ResultsModel::takeRowsKeptByReset() {
    return std::exchange(keptByReset_, {});
}

void ResultsModel::removeRuns(const std::vector<std::uint8_t>& keep,
                              std::vector<std::uint32_t> kept) {
    // Going from the end keeps the lower row numbers valid. For keep 1,0,1,0 row 3 goes first
    // (splitRow_ 3, keptFrom_ 2, count 3), then row 1 (splitRow_ 1, keptFrom_ 1, count 2).
    kept_ = std::move(kept);
    std::size_t keptBelow = kept_.size();  // kept rows below the current end
    std::size_t end = entries_.size();
    while (end > 0) {
        // Skip kept rows down to the top of the next run of removed rows.
        while (end > 0 && keep[end - 1]) --end, --keptBelow;
        if (end == 0)
            break;
        std::size_t begin = end;
        while (begin > 0 && !keep[begin - 1]) --begin;
        beginRemoveRows({}, static_cast<int>(begin), static_cast<int>(end - 1));
        // The split moves between the two signals: a view still reads the old rows at the first
        // and must see the shorter count at the second.
        splitRow_ = begin;
        keptFrom_ = keptBelow;
        endRemoveRows();
        end = begin;
    }
    entries_ = std::move(kept_);
    kept_ = {};
    splitRow_ = SIZE_MAX;
    keptFrom_ = 0;
}

}  // namespace zelkor
