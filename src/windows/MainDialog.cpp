#include "windows/MainDialog.h"

#include <QCloseEvent>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "platform/Messages.h"
#include "platform/desktop/NeverMinimized.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/UiFont.h"
#include "platform/desktop/VirtualKeys.h"
#include "platform/desktop/WindowFlags.h"
#include "platform/desktop/WindowPosition.h"
#include "settings/LiveSettings.h"

// The icon resources live in the window library; naming them here keeps the linker from
// dropping them.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace zelkor {

namespace {

constexpr int kDisplayTimerMs = 5000;

}  // namespace

MainDialog::MainDialog(BarSearcher& searcher, const LiveSettings& settings, MainDialogHooks hooks)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::FramelessWindowHint),
      searcher_(searcher),
      settings_(settings),
      hooks_(std::move(hooks)),
      searchString_(new QLineEdit(this)),
      menuButton_(new QLabel(this)) {
    initIconResources();
    // Named for compositors that place windows by rules (README): they cannot tell the bar from
    // the results window by class or type.
    setWindowRole(QStringLiteral("zelkor-bar"));
    setFont(uiFont());
    keepFromMinimizing(*this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/zelkor.svg")));
    setFixedSize(twipsToPixelsX(2670), twipsToPixelsY(315));
    move(twipsToPixelsX(6795), twipsToPixelsY(7950));

    searchString_->setObjectName(QStringLiteral("SearchString"));
    searchString_->setGeometry(twipsToPixels(0, 0, 2295, 300));
    QPalette palette = searchString_->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    searchString_->setPalette(palette);
    searchString_->installEventFilter(this);
    setFocusProxy(searchString_);
    // Searching as the user types follows every edit; a text set otherwise (the history, the
    // results' type-ahead, Esc) drops the search under way for the text before.
    connect(searchString_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (searchingAsTyped())
            findAsTyped(text);
    });
    connect(searchString_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (searchingAsTyped() && text != typedText_)
            searcher_.dropTypedSearch();
    });

    menuButton_->setObjectName(QStringLiteral("MenuButton"));
    menuButton_->setGeometry(twipsToPixels(2295, 0, 375, 300));
    menuButton_->setScaledContents(true);
    menuButton_->setPixmap(windowIcon().pixmap(64, 64));
    menuButton_->installEventFilter(this);

    displayTimer_.setInterval(kDisplayTimerMs);
    connect(&displayTimer_, &QTimer::timeout, this, [this] {
        call(hooks_.checkScreen);
        searcher_.UpdateDriveString();
    });
    displayTimer_.start();
}

void MainDialog::Invalidate() {
    UpdateTitleBar();
    alwaysOnTopValue_ = static_cast<int>(settings_.state(Option::AlwaysOnTop));
    Ontop();
    call(hooks_.placeResults);
}

void MainDialog::Ontop() {
    setStaysOnTop(*this, alwaysOnTopValue_ == 1);
}

void MainDialog::ToggleTB() {
    titleBarOn_ = !titleBarOn_;
    Invalidate();
}

void MainDialog::UpdateTitleBar() {
    QString caption;
    if (titleBarOn_) {
        caption = kAppTitle;
        if (settings_.isOn(Option::OptionString))
            caption += BuildOptionString();
    }
    setWindowTitle(caption);
    if (windowFlags().testFlag(Qt::FramelessWindowHint) != caption.isEmpty()) {
        const QPoint place = setFrameless(*this, caption.isEmpty());
        if (hooks_.titleBarSwitched)
            hooks_.titleBarSwitched(place);
    }
    if (hooks_.markTitleBarItem)
        hooks_.markTitleBarItem(titleBarOn_);
}

// The letters of the options that are on, always in the order S, A, R, M, C, H; A counts only
// together with S, since absolute matching needs strict matching.
QString MainDialog::BuildOptionString() const {
    const QString none = QStringLiteral(" - ");
    QString t = none;
    if (settings_.isOn(Option::StrictMatch)) {
        t += u'S';
        if (settings_.isOn(Option::AbsoluteMatch))
            t += u'A';
    }
    if (settings_.isOn(Option::OpenAsRoot))
        t += u'R';
    if (settings_.isOn(Option::FileManager))
        t += u'M';
    if (settings_.isOn(Option::ClearAfterLaunch))
        t += u'C';
    if (settings_.isOn(Option::HideOnOpen))
        t += u'H';
    return t == none ? QString() : t;
}

QString MainDialog::searchText() const {
    return searchString_->text();
}

void MainDialog::setSearchText(const QString& text) {
    searchString_->setText(text);
}

void MainDialog::focusSearchText() {
    searchString_->setFocus();
}

// Down and Up recall earlier search strings, Enter searches; these three are the bar's own
// whatever the modifiers. Every other key goes to the hot-key dispatcher and then on to the
// text box.
bool MainDialog::searchStringKeyDown(int code, int mask) {
    switch (code) {
        case kVkDown:
            recall(history_.NextItem());
            return true;
        case kVkUp:
            recall(history_.PrevItem());
            return true;
        case kVkReturn:
            history_.Add(searchString_->text());
            if (searchingAsTyped())
                searcher_.FindTyped(searchString_->text());
            else
                searcher_.Find(searchString_->text(), 0);
            return true;
        default:
            if (hooks_.appKey)
                hooks_.appKey(code, mask);
            return false;
    }
}

bool MainDialog::searchingAsTyped() const {
    return settings_.isOn(Option::SearchAsYouType);
}

void MainDialog::findAsTyped(const QString& text) {
    typedText_ = text;
    searcher_.FindAsTyped(text);
}

// A search string recalled is searched as one typed.
void MainDialog::recall(const QString& text) {
    searchString_->setText(text);
    if (searchingAsTyped())
        findAsTyped(text);
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchString_ && event->type() == QEvent::KeyPress) {
        const VirtualKey key = toVirtualKey(*static_cast<QKeyEvent*>(event));
        return searchStringKeyDown(key.code, key.mask);
    }
    if (watched == menuButton_) {
        if (event->type() == QEvent::MouseButtonPress) {
            call(hooks_.openProgramMenu);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            call(hooks_.showProperties);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool MainDialog::event(QEvent* event) {
    // The results window is placed against the bar's recorded position: keep it true. An
    // activation comes once the window manager has framed and placed the bar, also where Qt
    // recorded it while the frame was still being made.
    if ((event->type() == QEvent::Move || event->type() == QEvent::WindowActivate) &&
        !syncingPosition_) {
        syncingPosition_ = true;
        syncRecordedPosition(*this);
        noticeFrameChange();
        syncingPosition_ = false;
    }
    if (event->type() == QEvent::Move)
        call(hooks_.placeResults);
    // An activation that arrives after the bar was hidden (it was the active window, or a box
    // over it closed as it was hidden) leaves it hidden: hiding is hiding.
    if (event->type() == QEvent::WindowActivate && isVisible())
        searchString_->setFocus(Qt::ActiveWindowFocusReason);
    return QWidget::event(event);
}

// The window manager makes a title bar's frame some time after the flags asked for it, and the
// client moves within it then.
void MainDialog::noticeFrameChange() {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    if (margins == frameMargins_)
        return;
    frameMargins_ = margins;
    call(hooks_.frameChanged);
}

// The results window keeps itself placed against the bar.
void MainDialog::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    call(hooks_.placeResults);
    if (!painted_) {
        painted_ = true;
        call(hooks_.firstPainted);
    }
}

void MainDialog::mouseDoubleClickEvent(QMouseEvent*) {
    call(hooks_.showProperties);
}

// A close asked for by the window manager (its close box, where it gives the bar one) ends the
// program as Alt+F4 does, instead of leaving it running without a window.
void MainDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    call(hooks_.exitApp);
}

void MainDialog::call(const std::function<void()>& hook) {
    if (hook)
        hook();
}

}  // namespace zelkor
