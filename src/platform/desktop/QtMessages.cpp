#include "platform/desktop/QtMessages.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include "platform/desktop/NeverMinimized.h"

namespace zelkor {

namespace {

// Room in a title bar beside its text: the window's icon and up to three buttons, with gaps.
constexpr int kTitleBarExtrasInHeights = 5;

// The window a box belongs over, so that the window manager keeps it there; none before the
// first window shows.
QWidget* ownerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip)
            return window;
    }
    return nullptr;
}

// A box sizes itself to its text; the window manager then cuts a longer title short. Window
// managers draw titles bold.
void makeRoomForTitle(QMessageBox& box) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int width = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                      kTitleBarExtrasInHeights * titleBar;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

MessageAnswer QtMessages::show(const QString& text, MessageButtons buttons, const QString& title) {
    QMessageBox box(ownerWindow());
    box.setWindowTitle(title);
    keepFromMinimizing(box);
    box.setText(text);
    switch (buttons) {
        case MessageButtons::Ok:
            box.setIcon(QMessageBox::NoIcon);
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MessageButtons::YesNoQuestion:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case MessageButtons::OkCancelQuestion:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            break;
    }
    makeRoomForTitle(box);
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        default:
            // Closed by the window's close box or Esc: the escape button's answer.
            return buttons == MessageButtons::YesNoQuestion      ? MessageAnswer::No
                   : buttons == MessageButtons::OkCancelQuestion ? MessageAnswer::Cancel
                                                                 : MessageAnswer::Ok;
    }
}

}  // namespace zelkor
