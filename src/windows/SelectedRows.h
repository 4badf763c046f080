#pragma once

#include <vector>

class QItemSelectionModel;

namespace zelkor {

// A run of selected rows, first to last.
struct RowSpan {
    int first;
    int last;
    int size() const { return last - first + 1; }
};

// The selected top-level rows as spans in list order, overlapping and touching ranges joined.
// Costs what the number of ranges costs, never the number of rows: Select All is one span.
std::vector<RowSpan> selectedRowSpans(const QItemSelectionModel& selection);

}  // namespace zelkor
