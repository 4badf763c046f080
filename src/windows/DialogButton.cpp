#include "windows/DialogButton.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/desktop/UiFont.h"

namespace zelkor {

namespace {

constexpr int kCaptionClearance = 1;

}  // namespace

DialogButton::DialogButton(const QString& caption, QWidget* parent)
    : QPushButton(caption, parent) {}

int DialogButton::captionRoom() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).width() -
           2 * kCaptionClearance;
}

void DialogButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// A resize reaches the button before its first paint, also one made while it was hidden.
void DialogButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    setFont(uiFontFitting(text(), captionRoom()));
}

}  // namespace zelkor
