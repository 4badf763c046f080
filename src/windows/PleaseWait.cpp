#include "windows/PleaseWait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "platform/desktop/Twips.h"

namespace zelkor {

namespace {

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

}  // namespace

// A tool window has no taskbar button; the title hint without the others leaves the caption
// without a close, minimize or maximize button.
PleaseWait::PleaseWait(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      info_(new QLabel(QStringLiteral("Please Wait...."), this)),
      label1_(new QLabel(QStringLiteral("Directories Logged"), this)),
      current_(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PleaseWait"));
    setWindowTitle(QStringLiteral("Building Directory Tree..."));
    setFixedSize(twipsToPixelsX(3885), twipsToPixelsY(930));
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

}  // namespace zelkor
