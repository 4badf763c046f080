#include "windows/Help.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include "platform/Messages.h"
#include "platform/desktop/NeverMinimized.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/UiFont.h"
#include "platform/desktop/VirtualKeys.h"

namespace zelkor {

namespace {

constexpr double kApplicationNamePoints = 13.5;

struct HotKeyLine {
    int top;  // twips, within the frame
    const char* caption;
};

constexpr HotKeyLine kHotKeyLines[] = {
    {240, "Alt-X - Quit"},
    {540, "Esc - Clear Search String"},
    {780, "F1 - This Help Screen"},
    {1020, "F2 - Toggle Title Bar On/Off"},
    {1500, "F5 - Rebuild Directory Data file"},
    {1740, "F6 - Toggle Absolute Matching On/Off"},
    {2160, "F10 - Properties"},
    {2400, "F12 - Hide the search string window"},
};

QPoint twipsPoint(int left, int top) {
    return QPoint(twipsToPixelsX(left), twipsToPixelsY(top));
}

// A label at its place, as large as its text.
QLabel* label(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    label->move(twipsPoint(left, top));
    label->adjustSize();
    return label;
}

}  // namespace

Help::Help(const QString& appVersion, AppKeyHook appKey)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      appKey_(std::move(appKey)) {
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(QStringLiteral("Help"));
    setFont(uiFont());
    // It has no taskbar button to come back from a minimized state by.
    keepFromMinimizing(*this);
    // The drawn size is the window's inside, so that the frame and its last line show whole.
    setFixedSize(twipsToPixelsX(4035), twipsToPixelsY(3885));
    move(twipsPoint(2190, 3135));
    setFocusPolicy(Qt::StrongFocus);
    // Without a taskbar button it has no minimize or maximize box, under openbox too.
    keepFromMinimizing(*this);

    applicationName_ = new QLabel(this);
    applicationName_->setObjectName(QStringLiteral("ApplicationName"));
    QFont nameFont = font();
    nameFont.setPointSizeF(kApplicationNamePoints);
    applicationName_->setFont(nameFont);
    applicationName_->move(twipsPoint(120, 120));
    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("Version"));
    version_->move(twipsPoint(120, 600));

    hotKeys_ = new QGroupBox(QStringLiteral("Hot Keys"), this);
    hotKeys_->setObjectName(QStringLiteral("HotKeys"));
    // The caption stands on the frame's top line, so the first line of keys clears it.
    hotKeys_->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    hotKeys_->setGeometry(
        QRect(twipsPoint(120, 960), QSize(twipsToPixelsX(3792), twipsToPixelsY(2772))));
    for (const HotKeyLine& line : kHotKeyLines)
        label(hotKeys_, QString::fromLatin1(line.caption), 180, line.top);

    applicationName_->setText(kAppTitle);
    applicationName_->adjustSize();
    version_->setText(QStringLiteral("Version ") + appVersion);
    version_->adjustSize();
}

void Help::keyPressEvent(QKeyEvent* event) {
    const VirtualKey key = toVirtualKey(*event);
    if (appKey_)
        appKey_(key.code, key.mask);
    QWidget::keyPressEvent(event);
}

}  // namespace zelkor
