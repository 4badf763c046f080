#include "windows/SelectionAcrossRemovals.h"

#include "windows/SelectedRows.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zelkor {

namespace {

// The rows of a list that survive removals numbered as the list stands at each removal. A
// Fenwick tree over the surviving rows turns a current row number into the original row in
// log time, whatever order the removals come in.
class Survivors {
public:
    explicit Survivors(int rows) : alive_(rows, 1), tree_(rows + 1, 0) { rebuildTree(); }

    int rows() const { return static_cast<int>(alive_.size()); }
    bool alive(int row) const { return alive_[row] != 0; }

    // Removes the rows now numbered first to last.
    void remove(int first, int last) {
        int row = originalRow(first);
        for (int left = last - first + 1; left > 0 && row < rows(); ++row) {
            if (!alive_[row])
                continue;
            alive_[row] = 0;
            for (int i = row + 1; i <= rows(); i += i & -i) --tree_[i];
            --left;
        }
    }

    // Removes many runs in one pass: `runs` in list order, numbered as the list stands.
    void removeRuns(const std::vector<RowSpan>& runs) {
        auto run = runs.begin();
        int current = 0;
        for (int row = 0; row < rows() && run != runs.end(); ++row) {
            if (!alive_[row])
                continue;
            if (current >= run->first)
                alive_[row] = 0;
            if (current == run->last)
                ++run;
            ++current;
        }
        rebuildTree();
    }

    // The number a surviving original row has now: the survivors before it.
    int currentRow(int row) const {
        int count = 0;
        for (int i = row; i > 0; i -= i & -i) count += tree_[i];
        return count;
    }

private:
    void rebuildTree() {
        std::fill(tree_.begin(), tree_.end(), 0);
        for (int i = 1; i <= rows(); ++i) {
            tree_[i] += alive_[i - 1];
            const int parent = i + (i & -i);
            if (parent <= rows())
                tree_[parent] += tree_[i];
        }
    }

    // The original row that is now numbered `current`; rows() when there is none.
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
    std::vector<int> tree_;
};

// The surviving parts of `spans`, numbered as the list stands now.
std::vector<RowSpan> survivingSpans(const std::vector<RowSpan>& spans, const Survivors& survivors) {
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

// Where the current row goes when it was removed: to the next survivor, else the one before.
int survivingCurrent(int current, const Survivors& survivors) {
    for (int row = current; row < survivors.rows(); ++row) {
        if (survivors.alive(row))
            return survivors.currentRow(row);
    }
    for (int row = current - 1; row >= 0; --row) {
        if (survivors.alive(row))
            return survivors.currentRow(row);
    }
    return -1;
}

// Rows that a layout change removed, numbered as before it: the rows whose entries the walk
// of the rows after it does not meet in order. Empty with `ok` false when the change did more
// than remove rows.
std::vector<RowSpan> rowsGoneInLayout(const std::vector<quint64>& keysBefore, int rowsAfter,
                                      const EntryKey& entryKey, bool& ok) {
    std::vector<RowSpan> gone;
    int after = 0;
    quint64 nextKey = rowsAfter > 0 ? entryKey(0) : 0;
    for (int row = 0; row < static_cast<int>(keysBefore.size()); ++row) {
        if (after < rowsAfter && keysBefore[row] == nextKey) {
            ++after;
            if (after < rowsAfter)
                nextKey = entryKey(after);
        } else if (!gone.empty() && gone.back().last == row - 1) {
            gone.back().last = row;
        } else {
            gone.push_back({row, row});
        }
    }
    ok = after == rowsAfter;
    if (!ok)
        gone.clear();
    return gone;
}

}  // namespace

void keepSelectionAcrossRemovals(QItemSelectionModel& selection, const EntryKey& entryKey,
                                 const std::function<void()>& removeRows) {
    QAbstractItemModel* model = selection.model();
    const int current = selection.currentIndex().row();
    if (!model || (current < 0 && !selection.hasSelection())) {
        removeRows();
        return;
    }
    const std::vector<RowSpan> selected = selectedRowSpans(selection);
    const int lastColumn = model->columnCount() - 1;
    selection.clear();

    Survivors survivors(model->rowCount());
    std::vector<quint64> keysBeforeLayout;
    bool lost = false;
    {
        QObject scope;  // ends the connections below
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, &scope,
                         [&](const QModelIndex& parent, int first, int last) {
                             if (!parent.isValid())
                                 survivors.remove(first, last);
                         });
        QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, &scope, [&] {
            keysBeforeLayout.resize(static_cast<std::size_t>(model->rowCount()));
            for (int row = 0; row < model->rowCount(); ++row) keysBeforeLayout[row] = entryKey(row);
        });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &scope, [&] {
            bool ok = false;
            const std::vector<RowSpan> gone =
                rowsGoneInLayout(keysBeforeLayout, model->rowCount(), entryKey, ok);
            lost = lost || !ok;
            survivors.removeRuns(gone);
        });
        const auto lose = [&] { lost = true; };
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, &scope, lose);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, &scope, lose);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeMoved, &scope, lose);
        removeRows();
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
