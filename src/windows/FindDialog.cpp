#include "windows/FindDialog.h"

#include <qdrawutil.h>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <utility>

#include "launch/DirectoryOpener.h"
#include "platform/Messages.h"
#include "platform/desktop/NeverMinimized.h"
#include "platform/desktop/Twips.h"
#include "platform/desktop/UiFont.h"
#include "platform/desktop/WindowSystemFlush.h"
#include "settings/LiveSettings.h"
#include "windows/DialogButton.h"
#include "windows/EdgeResize.h"
#include "windows/ListBoxView.h"
#include "windows/ResultsAccess.h"
#include "windows/ResultsPlacement.h"
#include "windows/SearchBarAccess.h"
#include "windows/SelectedRows.h"
#include "windows/SelectionAcrossRemovals.h"

namespace zelkor {

namespace {

// Geometry in twips.
constexpr int kInitialWidth = 4560;
constexpr int kInitialHeight = 2175;
constexpr int kInitialListWidth = 4575;
constexpr int kInitialListHeight = 1815;
constexpr int kButtonTop = 1920;
constexpr int kButtonHeight = 255;
constexpr int kOpenAllLeft = 0, kOpenAllWidth = 1485;
constexpr int kSelectAllLeft = 1545, kSelectAllWidth = 1380;
constexpr int kDosHereLeft = 3000, kDosHereWidth = 1515;
constexpr int kButtonGap = 100;
constexpr int kBottomMargin = 25;
// The buttons' widths; the gaps between them do not count.
constexpr int kMinimumWidth = kOpenAllWidth + kSelectAllWidth + kDosHereWidth;
// Sideways scrolling reaches this far beyond the list's first width, in pixels.
constexpr int kExtentBeyondList = 200;
// The sizable border, drawn and grabbed alike.
constexpr int kBorderPixels = 4;

const QString kMultiplePrompts = QStringLiteral("Multiple Dos Prompt Launch Not Supported");

// Every entry as wide as the horizontal extent, so the list scrolls sideways that far.
class ExtentDelegate : public QStyledItemDelegate {
public:
    ExtentDelegate(int extentPixels, QObject* parent)
        : QStyledItemDelegate(parent), extent_(extentPixels) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(extent_);
        return size;
    }

private:
    int extent_;
};

bool isTypeAheadKey(int code) {
    return (code >= kVkA && code <= kVkZ) || code == kVkSpace || (code >= kVk0 && code <= kVk9);
}

}  // namespace

FindDialog::FindDialog(FindDialogServices services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint),
      services_(std::move(services)),
      client_(new QWidget(this)),
      findBox_(new ListBoxView(client_)),
      openAll_(new DialogButton(QStringLiteral("Open &All Selected"), client_)),
      selectAll_(new DialogButton(QStringLiteral("&Select All"), client_)),
      dosHere_(new DialogButton(QStringLiteral("&Dos Prompt Here"), client_)) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowRole(QStringLiteral("zelkor-results"));  // for compositors' rules, as the bar's
    setFont(uiFont());
    // Minimized, it would take with it any box over it that the program waits on.
    keepFromMinimizing(*this);
    findBox_->setObjectName(QStringLiteral("FindBox"));
    openAll_->setObjectName(QStringLiteral("OpenAll"));
    selectAll_->setObjectName(QStringLiteral("SelectAll"));
    dosHere_->setObjectName(QStringLiteral("DosHere"));

    findBox_->setModel(&services_.results.model());
    findBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    findBox_->setUniformItemSizes(true);
    findBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findBox_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    const double listWidthPixels = kInitialListWidth / TwipsPerPixelX();
    findBox_->setItemDelegate(new ExtentDelegate(
        static_cast<int>(std::nearbyint(listWidthPixels + kExtentBeyondList)), findBox_));
    dosHere_->setEnabled(false);

    resize(twipsToPixelsX(kInitialWidth), twipsToPixelsY(kInitialHeight));
    findBox_->setGeometry(twipsToPixels(0, 0, kInitialListWidth, kInitialListHeight));
    openAll_->setGeometry(twipsToPixels(kOpenAllLeft, kButtonTop, kOpenAllWidth, kButtonHeight));
    selectAll_->setGeometry(
        twipsToPixels(kSelectAllLeft, kButtonTop, kSelectAllWidth, kButtonHeight));
    dosHere_->setGeometry(twipsToPixels(kDosHereLeft, kButtonTop, kDosHereWidth, kButtonHeight));
    new EdgeResize(*this, kBorderPixels);

    for (QWidget* control : {static_cast<QWidget*>(findBox_), static_cast<QWidget*>(openAll_),
                             static_cast<QWidget*>(selectAll_), static_cast<QWidget*>(dosHere_)}) {
        control->installEventFilter(this);
    }
    findBox_->viewport()->installEventFilter(this);

    connect(findBox_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FindDialog::updateDosPromptState);
    connect(findBox_, &QAbstractItemView::doubleClicked, this, [this] { DirSelect(1); });
    connect(openAll_, &QPushButton::clicked, this, [this] { DirSelect(1); });
    connect(selectAll_, &QPushButton::clicked, this, &FindDialog::Select_All);
    connect(dosHere_, &QPushButton::clicked, this, [this] { DirSelect(2); });
}

void FindDialog::Ontop() {
    const bool shown = isVisible();
    const QPoint place = pos();
    setWindowFlag(Qt::WindowStaysOnTopHint, topmost_);
    move(place);
    if (shown)
        show();
}

// Against the search bar; neither shows, hides nor resizes the window.
void FindDialog::Invalidate() {
    if (placement_)
        move(placement_->resultsTopLeft(frameGeometry().size()));
}

void FindDialog::DirSelect(int LM) {
    const std::vector<RowSpan> selected = selectedRowSpans(*findBox_->selectionModel());
    if (LM == 1) {
        // Paths first: a launch may report a failure in a message box, and the list may change
        // while it is open.
        QList<QByteArray> paths;
        for (const RowSpan& span : selected) {
            for (int row = span.first; row <= span.last; ++row) {
                paths.append(services_.results.pathAt(row));
            }
        }
        for (const QByteArray& path : paths) services_.opener.OpenDirectory(path);
    } else if (selected.size() > 1 || (selected.size() == 1 && selected.front().size() > 1)) {
        services_.messages.show(kMultiplePrompts);
    } else if (selected.size() == 1) {
        services_.opener.OpenDosPrompt(services_.results.pathAt(selected.front().first));
    }
    if (services_.settings.isOn(Option::ClearAfterLaunch))
        services_.searchBar.setSearchText({});
}

void FindDialog::Select_All() {
    const QAbstractItemModel& model = *findBox_->model();
    const int rows = model.rowCount();
    if (rows == 0)
        return;
    findBox_->selectionModel()->select(
        QItemSelection(model.index(0, 0), model.index(rows - 1, model.columnCount() - 1)),
        QItemSelectionModel::Select);
}

void FindDialog::showResults() {
    if (!std::exchange(shownAhead_, false))
        showActive();
    selectFirst();
}

void FindDialog::showAhead() {
    showActive();
    shownAhead_ = true;
    sendQueuedWindowRequests();
}

void FindDialog::prepareFirstShow() {
    QImage canvas(size(), QImage::Format_ARGB32_Premultiplied);
    render(&canvas);
    // The rows' glyphs, though the list is empty yet: at each of the quarter pixels a glyph is
    // drawn at.
    QPainter painter(&canvas);
    painter.setFont(findBox_->font());
    QString sample;
    for (char16_t c = u' '; c <= u'~'; ++c) sample += QChar(c);
    for (int quarter = 0; quarter < 4; ++quarter)
        painter.drawText(QPointF(quarter / 4.0, 20), sample);
}

void FindDialog::showActive() {
    show();
    // Again once shown: a window manager that maps it anew (openbox, when its type is set on
    // showing) may place it by its own rules.
    Invalidate();
    raise();
    activateWindow();
    findBox_->setFocus(Qt::OtherFocusReason);
}

void FindDialog::showTypedResults() {
    if (!isVisible()) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        Invalidate();
    }
    selectFirst();
}

void FindDialog::selectFirst() {
    const QModelIndex first = findBox_->model()->index(0, 0);
    if (first.isValid()) {
        findBox_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
        findBox_->scrollToTop();
    }
}

void FindDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    client_->setGeometry(rect().marginsRemoved(
        QMargins(kBorderPixels, kBorderPixels, kBorderPixels, kBorderPixels)));
    layoutControls();
}

// A raised frame, as a sizable window border is drawn.
void FindDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false, &palette().brush(QPalette::Window));
}

// W and H are the window's outer size in twips; the controls stand inside the border. The list
// takes the whole width inside it, so that its scroll bar shows in full, the buttons the row
// below it. Where the row with its gaps is wider than the inside, as at the first size, the gaps
// narrow so that the last button still shows whole.
void FindDialog::layoutControls() {
    const double W = width() * TwipsPerPixelX();
    const double H = height() * TwipsPerPixelY();
    const double listHeight = std::max(0.0, H - kButtonHeight - kButtonGap - kBottomMargin);
    findBox_->setGeometry(0, 0, client_->width(), twipsToPixelsY(listHeight));

    const double inside = client_->width() * TwipsPerPixelX();
    const double gap = std::clamp((inside - kMinimumWidth) / 2, 0.0, double(kButtonGap));
    const int top = twipsToPixelsY(H - kButtonHeight - kButtonGap - kBottomMargin);
    const double selectAllLeft = kOpenAllLeft + kOpenAllWidth + gap;
    const double dosHereLeft = selectAllLeft + kSelectAllWidth + gap;
    openAll_->move(twipsToPixelsX(kOpenAllLeft), top);
    selectAll_->move(twipsToPixelsX(selectAllLeft), top);
    dosHere_->move(twipsToPixelsX(dosHereLeft), top);

    if (W < kMinimumWidth) {
        // Rounded up, so the pixels never fall short of the minimum.
        resize(static_cast<int>(std::ceil(kMinimumWidth / TwipsPerPixelX())), height());
    }
    Invalidate();
}

// The DOS prompt command is offered while the list has a current entry and fewer than two
// entries are selected.
void FindDialog::updateDosPromptState() {
    if (narrowing_)
        return;
    bool enabled = false;
    if (findBox_->selectionModel()->currentIndex().isValid()) {
        int selected = 0;
        for (const RowSpan& span : selectedRowSpans(*findBox_->selectionModel())) {
            selected += span.size();
            if (selected >= 2)
                break;
        }
        enabled = selected < 2;
    }
    dosHere_->setEnabled(enabled);
    findDosPromptVisible_ = enabled;
}

void FindDialog::appKey(const VirtualKey& key) {
    if (services_.appKey)
        services_.appKey(key.code, key.mask);
}

void FindDialog::previewKey(const VirtualKey& key) {
    if (key.code == kVkEscape)
        appKey(key);
}

bool FindDialog::findBoxKeyDown(const VirtualKey& key) {
    if (key.code == kVkReturn) {
        DirSelect(1);
        typeAheadText_.clear();
        return true;
    }
    if (key.code >= kVkF1 && key.code <= kVkF12) {
        appKey(key);
        return false;
    }
    if (isTypeAheadKey(key.code)) {
        if (key.mask & kCtrlMask) {
            appKey(key);
            return false;  // the list's own Ctrl keys (select all, copy) go on
        }
        if (services_.searchBar.searchText().contains(u'|')) {
            appKey(key);
        } else {
            typeAhead(key);
        }
        return true;  // no first-letter search: every entry begins with its drive
    }
    typeAheadText_.clear();
    appKey(key);
    return false;
}

void FindDialog::typeAhead(const VirtualKey& key) {
    if (typeAheadText_.isEmpty())
        typeAheadText_ = services_.searchBar.searchText();
    const bool plainLetter = key.mask == 0 && key.code >= kVkA && key.code <= kVkZ;
    typeAheadText_ += QChar(plainLetter ? key.code + 32 : key.code);
    services_.searchBar.setSearchText(typeAheadText_);
    // Narrowing removes entries but changes no selection, so the DOS prompt state stays.
    narrowing_ = true;
    const QString text = typeAheadText_;
    keepSelectionAcrossRemovals(*findBox_->selectionModel(),
                                [&] { return services_.results.narrow(text); });
    narrowing_ = false;
}

bool FindDialog::isControl(const QObject* object) const {
    return object == findBox_ || object == openAll_ || object == selectAll_ || object == dosHere_;
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isControl(watched)) {
        const VirtualKey key = toVirtualKey(*static_cast<QKeyEvent*>(event));
        previewKey(key);
        return watched == findBox_ && findBoxKeyDown(key);
    }
    if (watched == findBox_->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
            type == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::RightButton)
                return false;
            // The menu opens on the press and leaves the selection alone.
            if (type == QEvent::MouseButtonPress && resultsMenu_) {
                resultsMenu_(mouse->globalPosition().toPoint());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zelkor
