#include "windows/SelectionAcrossRemovals.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "windows/SelectedRows.h"

namespace zelkor {

namespace {

// The rows of a list that survive removals numbered as the list stands at each removal. A run
// that lies before every removed row, or after all of them, is found at once: so are runs that
// come from the last to the first, or from the first to the last. Any other run is found in
// log time through a Fenwick tree over the survivors.
class Survivors {
public:
    explicit Survivors(int rows) : alive_(rows, 1), tree_(rows + 1, 0) {}
    // The rows `alive` marks survive, all removed at once.
    explicit Survivors(std::vector<std::uint8_t> alive)
        : alive_(std::move(alive)), tree_(alive_.size() + 1, 0) {}

    int rows() const { return static_cast<int>(alive_.size()); }
    bool alive(int row) const { return alive_[row] != 0; }

    // Removes the rows now numbered first to last.
    void remove(int first, int last) {
        const int count = std::min(last, rows() - 1 - removed_) - first + 1;
        if (first < 0 || count <= 0)
            return;
        if (removed_ == 0 || last < lowest_) {
            markRemoved(first, count);  // numbered as at first: nothing before it has gone
        } else if (first + removed_ > highest_) {
            markRemoved(first + removed_, count);  // everything gone lies before it
        } else {
            syncTree();
            for (int row = originalRow(first), left = count; left > 0; ++row) {
                if (!alive_[row])
                    continue;
                alive_[row] = 0;
                for (int i = row + 1; i <= rows(); i += i & -i) --tree_[i];
                lowest_ = std::min(lowest_, row);
                highest_ = std::max(highest_, row);
                ++removed_;
                --left;
            }
        }
    }

    // The number a surviving original row has now: the survivors before it.
    int currentRow(int row) {
        syncTree();
        int count = 0;
        for (int i = row; i > 0; i -= i & -i) count += tree_[i];
        return count;
    }

private:
    void markRemoved(int row, int count) {
        std::fill_n(alive_.begin() + row, count, 0);
        lowest_ = std::min(lowest_, row);
        highest_ = std::max(highest_, row + count - 1);
        removed_ += count;
        stale_ = true;
    }

    void syncTree() {
        if (!stale_)
            return;
        std::fill(tree_.begin(), tree_.end(), 0);
        for (int i = 1; i <= rows(); ++i) {
            tree_[i] += alive_[i - 1];
            const int parent = i + (i & -i);
            if (parent <= rows())
                tree_[parent] += tree_[i];
        }
        stale_ = false;
    }

    // The original row that is now numbered `current`.
    int originalRow(int current) const {
        int pos = 0;
        int remaining = current + 1;
        int step = 1;
        while (step * 2 <= rows()) step *= 2;
        for (; step > 0; step /= 2) {
            if (pos + step <= rows() && tree_[pos + step] < remaining) {
                pos += step;
                remaining -= tree_[pos];
            }
        }
        return pos;
    }

    std::vector<std::uint8_t> alive_;
    std::vector<int> tree_;  // survivors per Fenwick range; stale_ until first needed
    bool stale_ = true;
    int removed_ = 0;
    int lowest_ = INT_MAX;  // the lowest and highest original rows removed
    int highest_ = -1;
};

// The surviving parts of `spans`, numbered as the list stands now.
std::vector<RowSpan> survivingSpans(const std::vector<RowSpan>& spans, Survivors& survivors) {
    std::vector<RowSpan> out;
    for (RowSpan span : spans) {
        for (int row = span.first; row <= span.last;) {
            if (!survivors.alive(row)) {
                ++row;
                continue;
            }
            const int start = row;
            while (row <= span.last && survivors.alive(row)) ++row;
            const int first = survivors.currentRow(start);
            const int last = first + (row - start) - 1;
            if (!out.empty() && out.back().last + 1 == first) {
                out.back().last = last;
            } else {
                out.push_back({first, last});
            }
        }
    }
    return out;
}

// Where the current row goes when it was removed: as the item selection model moves it, to
// the survivor before it, else the one after.
int survivingCurrent(int current, Survivors& survivors) {
    for (int row = current; row >= 0; --row) {
        if (survivors.alive(row))
            return survivors.currentRow(row);
    }
    for (int row = current + 1; row < survivors.rows(); ++row) {
        if (survivors.alive(row))
            return survivors.currentRow(row);
    }
    return -1;
}

}  // namespace

void keepSelectionAcrossRemovals(QItemSelectionModel& selection,
                                 const std::function<std::vector<std::uint8_t>()>& removeRows) {
    QAbstractItemModel* model = selection.model();
    const int current = selection.currentIndex().row();
    if (!model || (current < 0 && !selection.hasSelection())) {
        removeRows();
        return;
    }
    const std::vector<RowSpan> selected = selectedRowSpans(selection);
    const int lastColumn = model->columnCount() - 1;
    selection.clear();

    const int rows = model->rowCount();
    Survivors survivors(rows);
    bool lost = false;
    {
        QObject scope;  // ends the connections below
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &scope,
                         [&](const QModelIndex& parent, int first, int last) {
                             if (!parent.isValid())
                                 survivors.remove(first, last);
                         });
        const auto lose = [&] { lost = true; };
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &scope, lose);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &scope, lose);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, &scope, lose);
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, &scope, lose);
        std::vector<std::uint8_t> keptByReset = removeRows();
        if (!keptByReset.empty() && keptByReset.size() == static_cast<std::size_t>(rows)) {
            survivors = Survivors(std::move(keptByReset));
            lost = false;
        }
    }
    if (lost)
        return;

    QItemSelection kept;
    for (RowSpan span : survivingSpans(selected, survivors)) {
        kept.append(
            QItemSelectionRange(model->index(span.first, 0), model->index(span.last, lastColumn)));
    }
    if (!kept.isEmpty())
        selection.select(kept, QItemSelectionModel::Select);
    if (current >= 0) {
        const int row = survivingCurrent(current, survivors);
        if (row >= 0)
            selection.setCurrentIndex(model->index(row, 0), QItemSelectionModel::NoUpdate);
    }
}

}  // namespace zelkor
