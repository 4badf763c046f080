/*
 * Draws, scrolls and hit-tests a list by arithmetic on one row height instead of stored positions.
 * measureRows takes rowHeight_ and rowWidth_ from the first row, doItemsLayout refreshes them, and
 * updateGeometries turns them into scroll bar ranges. The vertical bar's value is the number of
 * the top row; verticalOffset converts it to the pixels that visualRect and rowAtY work from. A
 * rowHeight_ of 0 means that nothing has been measured yet. Several overrides call
 * QAbstractItemView directly, past QListView and its own item layout.
 */
#include "windows/ListBoxView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace zelkor {

namespace {

bool isMovementKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

}  // namespace

void ListBoxView::keyPressEvent(QKeyEvent* event) {
    // The base class goes first because it moves the current index: currentIndex() below must be
    // the entry the key led to.
    QListView::keyPressEvent(event);
    const bool extending = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!isMovementKey(event->key()) || extending)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

int ListBoxView::rowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int ListBoxView::wholeRowsShown() const {
    return std::max(1, viewport()->height() / rowHeight_);
}

int ListBoxView::topRow() const {
    return verticalScrollBar()->value();
}

// With rows of 20 pixels, an offset of -1 gives (-1 - 19) / 20 = -1. Plain division would give 0
// and take a point above the list for the first row; indexAt needs the negative result to reject
// it.
int ListBoxView::rowAtY(int y) const {
    const int offset = y + verticalOffset();
    // Rounded down also above the first row.
    return offset >= 0 ? offset / rowHeight_ : (offset - rowHeight_ + 1) / rowHeight_;
}

// At least the viewport's width, so that a click to the right of a short entry still hits its row.
int ListBoxView::rowWidth() const {
    return std::max(rowWidth_, viewport()->width());
}

// One row measured for all, as a list of uniform rows does.
void ListBoxView::measureRows() {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QSize size;
    const QModelIndex first =
        rowCount() > 0 ? model()->index(0, modelColumn(), rootIndex()) : QModelIndex();
    if (first.isValid())
        size = itemDelegateForIndex(first)->sizeHint(option, first);
    // With no rows, size stays invalid and the font's height stands in. The minimum of 1 keeps the
    // divisions by rowHeight_ valid after a measurement.
    rowHeight_ = std::max(1, size.isValid() ? size.height() : fontMetrics().height());
    rowWidth_ = std::max(0, size.width());
}

// Measured before the base class runs, since that recomputes the scroll bars from the row size.
void ListBoxView::doItemsLayout() {
    measureRows();
    QAbstractItemView::doItemsLayout();
}

QRect ListBoxView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.parent() != rootIndex() || index.column() != modelColumn())
        return {};
    return QRect(-horizontalOffset(), index.row() * rowHeight_ - verticalOffset(), rowWidth(),
                 rowHeight_);
}

QModelIndex ListBoxView::indexAt(const QPoint& point) const {
    const int row = rowAtY(point.y());
    const int x = point.x() + horizontalOffset();
    if (row < 0 || row >= rowCount() || x < 0 || x >= rowWidth())
        return {};
    return model()->index(row, modelColumn(), rootIndex());
}

// The item's left edge is kept in sight, as a list view does: a moving selection scrolls back
// to the start of the entries.
void ListBoxView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid() || rowHeight_ == 0)
        return;
    const int row = index.row();
    const int shown = wholeRowsShown();
    QScrollBar& vertical = *verticalScrollBar();
    switch (hint) {
        case PositionAtTop:
            vertical.setValue(row);
            break;
        case PositionAtBottom:
            // Row 30 with 10 rows shown gives 21, so rows 21 to 30 are in sight. A negative result
            // near the start is clamped to 0 by the scroll bar.
            vertical.setValue(row - shown + 1);
            break;
        case PositionAtCenter:
            vertical.setValue(row - (shown - 1) / 2);
            break;
        case EnsureVisible:
            // A row already whole in sight moves nothing; otherwise the view scrolls just far
            // enough to bring it to the nearer edge.
            if (row < topRow())
                vertical.setValue(row);
            else if (row >= topRow() + shown)
                vertical.setValue(row - shown + 1);
            break;
    }
    if (horizontalOffset() > 0)
        horizontalScrollBar()->setValue(0);
}

// The vertical bar moves in rows, so dy arrives in rows: 3 rows of 20 pixels become 60.
void ListBoxView::scrollContentsBy(int dx, int dy) {
    QAbstractItemView::scrollContentsBy(dx, dy * rowHeight_);
}

int ListBoxView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int ListBoxView::verticalOffset() const {
    return topRow() * rowHeight_;
}

QModelIndex ListBoxView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers) {
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, modelColumn(), rootIndex());
    // One row less than fits, so a page step keeps one row of the previous page in sight.
    const int page = std::max(1, wholeRowsShown() - 1);
    int row = current.row();
    switch (cursorAction) {
        case MoveUp:
        case MovePrevious:
            --row;
            break;
        case MoveDown:
        case MoveNext:
            ++row;
            break;
        case MovePageUp:
            row -= page;
            break;
        case MovePageDown:
            row += page;
            break;
        case MoveHome:
            row = 0;
            break;
        case MoveEnd:
            row = rows - 1;
            break;
        case MoveLeft:
        case MoveRight:
            break;
    }
    // Clamped rather than wrapped: Up on the first row returns that same row.
    return model()->index(std::clamp(row, 0, rows - 1), modelColumn(), rootIndex());
}

void ListBoxView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    const int rows = rowCount();
    const QRect area = rect.normalized();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(rows - 1, rowAtY(area.bottom()));
    // The rectangle touches no row, or the model is empty. The command still runs with an empty
    // selection, so one that clears does clear.
    if (first > last) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    const QModelIndex top = model()->index(first, modelColumn(), rootIndex());
    const QModelIndex bottom = model()->index(last, modelColumn(), rootIndex());
    selectionModel()->select(QItemSelection(top, bottom), command);
}

// Only the part of the selection in sight: a selection of a million rows is one range.
QRegion ListBoxView::visualRegionForSelection(const QItemSelection& selection) const {
    const int first = topRow();
    // The height is one pixel below the viewport, so a row cut off at the bottom edge is included.
    const int last = rowAtY(viewport()->height());
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex() || range.left() > modelColumn() ||
            range.right() < modelColumn()) {
            continue;
        }
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top <= bottom) {
            region += QRect(-horizontalOffset(), top * rowHeight_ - verticalOffset(), rowWidth(),
                            (bottom - top + 1) * rowHeight_);
        }
    }
    return region;
}

void ListBoxView::updateGeometries() {
    // Must precede wholeRowsShown, which divides by the row height.
    if (rowHeight_ == 0)
        measureRows();
    const int shown = wholeRowsShown();
    QScrollBar& vertical = *verticalScrollBar();
    vertical.setSingleStep(1);
    vertical.setPageStep(shown);
    // The highest value is the top row of the last full page: 100 rows with 10 shown scroll to 90.
    vertical.setRange(0, std::max(0, rowCount() - shown));
    QScrollBar& horizontal = *horizontalScrollBar();
    horizontal.setSingleStep(std::max(1, rowHeight_));
    horizontal.setPageStep(viewport()->width());
    horizontal.setRange(0, std::max(0, rowWidth_ - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

QSize ListBoxView::viewportSizeHint() const {
    return QSize(rowWidth_, rowCount() * rowHeight_);
}

// Goes past QListView, as the row size does not depend on the viewport; the base class updates the
// scroll bars.
void ListBoxView::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
}

void ListBoxView::paintEvent(QPaintEvent* event) {
    if (rowHeight_ == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Kept to reset the shared option for each row; otherwise a selected row's flag would carry
    // over to the rows after it.
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const QItemSelectionModel* selection = selectionModel();
    const QRect area = event->rect();
    const int first = std::max(0, rowAtY(area.top()));
    const int last = std::min(rowCount() - 1, rowAtY(area.bottom()));
    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = visualRect(index);
        option.state = state;
        if (selection && selection->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (focus && index == current)
            option.state |= QStyle::State_HasFocus;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
}

}  // namespace zelkor
