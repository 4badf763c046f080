/*
 * Checks that the control can take the focus before changing anything, then activates its window
 * and focuses it.
 */
#include "platform/desktop/Focus.h"

#include <QWidget>

namespace zelkor {

void moveFocus(QWidget& control) {
    if (!control.isVisible() || !control.isEnabled()) {
        throw WindowFailure("Can't move focus to a control because it is invisible or not enabled");
    }
    control.window()->activateWindow();
    control.setFocus(Qt::OtherFocusReason);
}

}  // namespace zelkor
