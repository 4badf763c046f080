#include "windows/PleaseWait.h"

#include <qdrawutil.h>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>

#include "platform/desktop/Twips.h"
#include "platform/desktop/UiFont.h"

namespace zelkor {

namespace {

// A fixed dialog border, drawn and not grabbed.
constexpr int kBorderPixels = 3;
constexpr int kCaptionPadding = 4;

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

QFont captionFont() {
    QFont font = uiFont();
    font.setBold(true);
    return font;
}

}  // namespace

// The window draws its own border and caption: a window manager's title bar would bring close,
// minimize and maximize buttons that some window managers add whatever the window asks for, and
// leave the caption too little room to be read whole. A tool window has no taskbar button.
PleaseWait::PleaseWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      client_(new QWidget(this)),
      info_(new QLabel(QStringLiteral("Please Wait...."), client_)),
      label1_(new QLabel(QStringLiteral("Directories Logged"), client_)),
      current_(new QLineEdit(client_)) {
    setObjectName(QStringLiteral("PleaseWait"));
    setFont(uiFont());
    setWindowTitle(QStringLiteral("Building Directory Tree..."));
    const QSize designed(twipsToPixelsX(3885), twipsToPixelsY(930));
    const int captionHeight = QFontMetrics(captionFont()).height() + kCaptionPadding;
    client_->setGeometry(QRect(QPoint(kBorderPixels, kBorderPixels + captionHeight), designed));
    setFixedSize(designed + QSize(2 * kBorderPixels, 2 * kBorderPixels + captionHeight));
    move(twipsToPixelsX(3840), twipsToPixelsY(4500));
    setCursor(Qt::WaitCursor);

    info_->setObjectName(QStringLiteral("Info"));
    info_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    info_->setGeometry(twipsRect(0, 120, 3855, 255));

    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setGeometry(twipsRect(120, 480, 1572, 252));

    current_->setObjectName(QStringLiteral("Current"));
    current_->setGeometry(twipsRect(1920, 480, 1812, 288));
    current_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    current_->setEnabled(false);
    QPalette palette = current_->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    current_->setPalette(palette);
    showDirsLogged(0);
}

std::unique_ptr<PleaseWait> PleaseWait::open() {
    auto window = std::make_unique<PleaseWait>();
    window->show();
    window->repaint();
    return window;
}

void PleaseWait::showDirsLogged(std::uint64_t count) {
    current_->setText(QString::number(count));
    current_->repaint();
}

QRect PleaseWait::captionRect() const {
    return QRect(kBorderPixels, kBorderPixels, width() - 2 * kBorderPixels,
                 client_->y() - kBorderPixels);
}

void PleaseWait::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false, &palette().brush(QPalette::Window));
    const QRect caption = captionRect();
    painter.fillRect(caption, palette().brush(QPalette::Highlight));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.setFont(captionFont());
    painter.drawText(caption.adjusted(kCaptionPadding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     windowTitle());
}

// Whether the caption shows in full in the room it has.
bool PleaseWait::captionFits() const {
    return QFontMetrics(captionFont()).horizontalAdvance(windowTitle()) + kCaptionPadding <=
           captionRect().width();
}

}  // namespace zelkor
