/*
 * Takes the shortcut event before QGroupBox does; with no first control set, the base class
 * handles it.
 */
#include "windows/AccessKeyFrame.h"

#include <QEvent>

namespace zelkor {

bool AccessKeyFrame::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && first_) {
        first_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QGroupBox::event(event);
}

}  // namespace zelkor
