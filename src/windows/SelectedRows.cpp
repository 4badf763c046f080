/*
 * Collects the selection's top-level ranges, sorts them by first row and merges them in one pass
 * into ascending spans with gaps between.
 */
#include "windows/SelectedRows.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace zelkor {

std::vector<RowSpan> selectedRowSpans(const QItemSelectionModel& selection) {
    std::vector<RowSpan> spans;
    for (const QItemSelectionRange& range : selection.selection()) {
        if (!range.parent().isValid())
            spans.push_back({range.top(), range.bottom()});
    }
    std::sort(spans.begin(), spans.end(),
              [](const RowSpan& a, const RowSpan& b) { return a.first < b.first; });
    std::vector<RowSpan> joined;
    for (const RowSpan& span : spans) {
        // The + 1 joins neighbours too: 2-4 and 5-7 become 2-7.
        if (!joined.empty() && span.first <= joined.back().last + 1) {
            // A span may lie inside the previous one: 2-9 then 3-5 must stay 2-9.
            joined.back().last = std::max(joined.back().last, span.last);
        } else {
            joined.push_back(span);
        }
    }
    return joined;
}

}  // namespace zelkor
