#include "database/ResultsModel.h"

#include "database/CaseFold.h"
#include "database/Matcher.h"
#include "database/PathList.h"

namespace zelkor {

int ResultsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    if (splitRow_ != SIZE_MAX)
        return static_cast<int>(splitRow_ + kept_.size() - keptFrom_);
    return static_cast<int>(entries_.size());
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
    beginResetModel();
    list_ = std::move(list);
    entries_ = std::move(entries);
    endResetModel();
}

void ResultsModel::swapEntries(std::shared_ptr<const PathList> list,
                               std::vector<std::uint32_t>& entries) {
    beginResetModel();
    list_ = std::move(list);
    entries_.swap(entries);
    endResetModel();
}

void ResultsModel::keepLastPartsContaining(const QString& text) {
    if (entries_.empty())
        return;
    const std::string folded = caseFolded(text.toStdString());
    std::vector<bool> keep(entries_.size());
    std::vector<std::uint32_t> kept;
    std::size_t runs = 0;
    for (std::size_t row = 0; row < entries_.size(); ++row) {
        keep[row] = lastPartContains(list_->path(entries_[row]), folded);
        if (keep[row])
            kept.push_back(entries_[row]);
        else if (row == 0 || keep[row - 1])
            ++runs;
    }
    if (runs == 0)
        return;
    if (runs <= kMaxRemovalRuns)
        removeRuns(keep, std::move(kept));
    else
        relayout(keep, std::move(kept));
}

void ResultsModel::removeRuns(const std::vector<bool>& keep, std::vector<std::uint32_t> kept) {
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

void ResultsModel::relayout(const std::vector<bool>& keep, std::vector<std::uint32_t> kept) {
    emit layoutAboutToBeChanged();
    std::vector<int> newRow(entries_.size(), -1);
    int next = 0;
    for (std::size_t row = 0; row < keep.size(); ++row)
        if (keep[row])
            newRow[row] = next++;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from) {
        const int row = index.row() >= 0 && static_cast<std::size_t>(index.row()) < newRow.size()
                            ? newRow[static_cast<std::size_t>(index.row())]
                            : -1;
        to.append(row >= 0 ? createIndex(row, index.column()) : QModelIndex());
    }
    entries_ = std::move(kept);
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

}  // namespace zelkor
