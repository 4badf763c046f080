#pragma once

#include <QListView>

namespace zelkor {

// A list view whose keys select as a Windows list box with extended selection does: a movement
// key without Shift or Ctrl leaves only the current entry selected, also when the current entry
// stays where it is (Home on the first entry after Select All).
//
// Its rows are all as high as the first and as wide as the delegate says, so a row's place is
// arithmetic: the view lays out nothing, and paints and hit-tests only the rows in sight, however
// many the model holds (a QListView keeps a position for every row, 70 ms for a million). The
// vertical scroll bar counts rows, the horizontal one pixels.
class ListBoxView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;

private:
    int rowCount() const;
    // The rows that fit whole in the viewport, at least one.
    int wholeRowsShown() const;
    int topRow() const;
    // The row at a viewport height, unbounded.
    int rowAtY(int y) const;
    int rowWidth() const;
    void measureRows();

    int rowHeight_ = 0;
    int rowWidth_ = 0;
};

}  // namespace zelkor
