/*
 * Filters the widget's events for its Show, when the native window exists, and from then on that
 * window's mouse events, ahead of the child widgets. Moves with no button held set the pointer
 * shape and pass on; a left press in the band starts a system resize and is used up only if that
 * starts.
 */
#include "windows/EdgeResize.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace zelkor {

namespace {

// Expects at least one edge; an empty set would give the vertical shape.
Qt::CursorShape shapeFor(Qt::Edges edges) {
    const bool left = edges & Qt::LeftEdge;
    const bool right = edges & Qt::RightEdge;
    const bool top = edges & Qt::TopEdge;
    const bool bottom = edges & Qt::BottomEdge;
    if ((left && top) || (right && bottom))
        return Qt::SizeFDiagCursor;
    if ((right && top) || (left && bottom))
        return Qt::SizeBDiagCursor;
    return (left || right) ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

}  // namespace

EdgeResize::EdgeResize(QWidget& window, int bandPixels)
    : QObject(&window), window_(window), band_(bandPixels) {
    window_.installEventFilter(this);
}

// With width 100 and band 4, x 0 to 3 is left and 96 to 99 right; a corner yields two edges.
Qt::Edges EdgeResize::edgesAt(const QSize& size, const QPoint& pos, int band) {
    Qt::Edges edges;
    if (pos.x() < band)
        edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - band)
        edges |= Qt::RightEdge;
    if (pos.y() < band)
        edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - band)
        edges |= Qt::BottomEdge;
    return edges;
}

void EdgeResize::attach() {
    QWindow* handle = window_.windowHandle();
    // A repeated show keeps the filter; a newly created native window gets its own.
    if (!handle || handle == handle_)
        return;
    handle_ = handle;
    handle->installEventFilter(this);
}

void EdgeResize::shapePointer(const QPoint& pos, Qt::Edges edges) {
    if (edges) {
        handle_->setCursor(shapeFor(edges));
        shaped_ = true;
    } else if (shaped_) {
        // Runs once on leaving the band, giving back the cursor of the widget under the pointer.
        const QWidget* under = window_.childAt(pos);
        handle_->setCursor((under ? under : &window_)->cursor());
        shaped_ = false;
    }
}

bool EdgeResize::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        if (event->type() == QEvent::Show)
            attach();
        return false;
    }
    if (watched != handle_)
        return false;
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    const Qt::Edges edges = edgesAt(handle_->size(), pos, band_);
    if (event->type() == QEvent::MouseMove) {
        if (mouse->buttons() == Qt::NoButton)
            shapePointer(pos, edges);
        return false;
    }
    return mouse->button() == Qt::LeftButton && edges && handle_->startSystemResize(edges);
}

}  // namespace zelkor
