#include "platform/desktop/KeyPress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace zelkor {

void sendKeyPress(int qtKey, QWidget& fallback) {
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        target = &fallback;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The press may have closed the window that had it.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
}

}  // namespace zelkor
