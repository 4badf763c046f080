#include "windows/ListBoxView.h"

#include <QKeyEvent>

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
    QListView::keyPressEvent(event);
    const bool extending = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (!isMovementKey(event->key()) || extending)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}

}  // namespace zelkor
