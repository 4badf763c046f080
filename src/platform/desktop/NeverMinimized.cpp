#include "platform/desktop/NeverMinimized.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace zelkor {

namespace {

class KeepFromMinimizing : public QObject {
public:
    explicit KeepFromMinimizing(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::Show) {
            markAsToolbar();
        } else if (event->type() == QEvent::WindowStateChange && window_.isMinimized()) {
            // After the change has run its course, not inside it.
            QTimer::singleShot(0, &window_, [this] { restore(); });
        }
        return false;
    }

private:
    // Qt writes the type only onto a native window that exists, and writes it afresh from the
    // flags alone when they change (which hides the window); the show before the window is
    // mapped again comes after both.
    void markAsToolbar() {
        window_.setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
        window_.setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, true);
    }

    void restore() {
        if (window_.isMinimized())
            window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    }

    QWidget& window_;
};

}  // namespace

void keepFromMinimizing(QWidget& window) {
    window.installEventFilter(new KeepFromMinimizing(window));
}

}  // namespace zelkor
