/*
 * Opens the menu with exec, which blocks until it closes.
 */
#include "platform/desktop/PopupMenus.h"

#include <QMenu>

namespace zelkor {

void QtPopupMenus::popup(QMenu& menu, const QPoint& globalPos) {
    menu.exec(globalPos);
}

}  // namespace zelkor
