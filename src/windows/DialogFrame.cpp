/*
 * Paints the group box itself rather than through the style, and answers the caption's access key
 * by focusing the first control, if one is set.
 */
#include "windows/DialogFrame.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace zelkor {

bool DialogFrame::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut && first_) {
        first_->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QGroupBox::event(event);
}

void DialogFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The 2 pixels given up leave room for the light copy: in a frame 100 wide, the dark line ends
    // at column 98 and the light one at 99, the last.
    const QFontMetrics metrics(font());
    // An etched line: dark, with a light one beside it.
    const QRect line = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(line);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(line.translated(1, 1));

    if (title().isEmpty())
        return;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic;
    QRect caption = metrics.boundingRect(rect().adjusted(8, 0, -8, 0), flags, title());
    caption.adjust(-2, 0, 2, 0);
    // Wipes the line behind the caption, so it must follow both rectangles and precede the text.
    painter.fillRect(caption, palette().color(QPalette::Window));
    style()->drawItemText(&painter, caption.adjusted(2, 0, -2, 0), flags, palette(), isEnabled(),
                          title(), QPalette::WindowText);
}

}  // namespace zelkor
