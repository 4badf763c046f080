#include "windows/WindowPlacement.h"

#include <QLocale>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/desktop/WindowPosition.h"
#include "settings/IniFile.h"
#include "settings/PropertiesForm.h"
#include "windows/FindDialog.h"
#include "windows/ScreenGeometry.h"

namespace zelkor {

namespace {

// The frame's extra width and height beyond the window's own area.
QSize frameExtra(const QWidget& window) {
    return window.frameGeometry().size() - window.size();
}

bool hasTitleBar(const QWidget& window) {
    return !window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

QString pixelsText(int pixels) {
    return QLocale::system().toString(pixels).remove(QLocale::system().groupSeparator());
}

// A switch of the title bar is watched until the window manager has carried it out.
constexpr int kSwitchCheckMs = 100;
constexpr int kSwitchChecks = 100;

// Runs one step of the timer tick: a step that fails is passed over.
template <typename Step>
void standAlone(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

}  // namespace

WindowPlacement::WindowPlacement(ScreenGeometry& screen, QWidget& bar, FindDialog& results,
                                 PlacementSettings settings)
    : screen_(screen), bar_(bar), results_(results), settings_(std::move(settings)) {
    switchChecks_.setInterval(kSwitchCheckMs);
    QObject::connect(&switchChecks_, &QTimer::timeout, [this] {
        if (--switchChecksLeft_ > 0)
            keepBarOnScreen();
        else
            switchedTo_.reset();
        if (!switchedTo_)
            switchChecks_.stop();
    });
}

double WindowPlacement::ScreenWidthPx() const {
    return screen_.ScreenWidthPx();
}

std::int16_t WindowPlacement::ScreenHeightPx() const {
    return screen_.ScreenHeightPx();
}

// The record may have been taken while the window manager was still framing the bar, at a place
// the bar has left without a move being reported.
QPoint WindowPlacement::barPosition() const {
    syncRecordedPosition(bar_);
    return bar_.pos();
}

// The bar's outer size. Until the window manager has framed the bar, a title bar is reckoned
// at the style's height, so that the bar is not placed with its text box off the screen.
QSize WindowPlacement::barFrame() const {
    // Without a title bar there is no frame, also while the window manager takes the old one off.
    if (!hasTitleBar(bar_))
        return bar_.size();
    QSize frame = bar_.frameGeometry().size();
    if (hasTitleBar(bar_) && frameExtra(bar_).height() == 0)
        frame.rheight() += screen_.titleBarHeight();
    return frame;
}

// Without a title bar the frame is the window itself: placed by its own area, so that the margins
// of a frame the window manager is still taking off do not count.
void WindowPlacement::placeBar(const QPoint& frameTopLeft) {
    if (hasTitleBar(bar_)) {
        bar_.move(frameTopLeft);
        return;
    }
    bar_.setGeometry(QRect(frameTopLeft, bar_.size()));
    if (bar_.isVisible())
        moveClientOnServer(bar_, frameTopLeft);
}

std::int16_t WindowPlacement::ClampLeftOfBar(std::int16_t left) const {
    return screen_.ClampLeft(left, barFrame().width());
}

std::int16_t WindowPlacement::ClampTopOfBar(std::int16_t top) const {
    return screen_.ClampTop(top, barFrame().height());
}

double WindowPlacement::barWidthPx() const {
    return barFrame().width();
}

// The bar's top as given where the whole bar fits, else moved up until its lower edge, frame
// included, meets the lower edge of the usable screen: the default top leaves only one title
// bar's height of room, less than a bar with a title bar takes.
void WindowPlacement::moveBar(int left, int top) {
    switchedTo_.reset();
    const int lowest = screen_.usableBottom() - barFrame().height();
    placeBar(QPoint(left, std::max(screen_.usableArea().y(), std::min(top, lowest))));
}

// Moved only as far as needed for the whole frame to lie on the usable screen; the left and
// upper edges win where the bar is larger than the screen. Where the window manager has framed
// the bar, its word on the frame counts: Qt's record of a window that was just framed may lag.
// Its word on the place does not while a title bar switch is carried out: the window passes
// through other places (the origin among them) as it is unmapped, mapped and framed again.
void WindowPlacement::keepBarOnScreen() {
    const QRect area = screen_.usableArea();
    const std::optional<QRect> served = frameOnServer(bar_);
    const bool settled = served && (served->size() != bar_.size()) == hasTitleBar(bar_);
    if (served && !settled)
        return;  // the window manager is still at work on the frame
    const QRect bar = settled ? *served : QRect(barPosition(), barFrame());
    const QPoint from = switchedTo_.value_or(bar.topLeft());
    const QPoint place(
        std::max(area.x(), std::min(from.x(), area.x() + area.width() - bar.width())),
        std::max(area.y(), std::min(from.y(), area.y() + area.height() - bar.height())));
    if (place != bar.topLeft()) {
        placeBar(place);
        if (settled)
            moveFrameOnServer(bar_, place);
        if (switchedTo_)
            switchedTo_ = place;
    } else {
        switchedTo_.reset();  // the switch is carried out
    }
    results_.Invalidate();
}

void WindowPlacement::titleBarSwitched(const QPoint& frameTopLeft) {
    // A switch before the last one was carried out starts from where that one put the bar.
    if (!switchedTo_)
        switchedTo_ = frameTopLeft;
    switchChecksLeft_ = kSwitchChecks;
    switchChecks_.start();
    keepBarOnScreen();
}

double WindowPlacement::resultsWidthPx() const {
    return results_.frameGeometry().width();
}

double WindowPlacement::resultsHeightPx() const {
    return results_.frameGeometry().height();
}

void WindowPlacement::setResultsWidthPx(double width) {
    results_.resize(std::max(0, int(std::nearbyint(width)) - frameExtra(results_).width()),
                    results_.height());
}

void WindowPlacement::setResultsHeightPx(double height) {
    results_.resize(results_.width(),
                    std::max(0, int(std::nearbyint(height)) - frameExtra(results_).height()));
}

QPoint WindowPlacement::resultsTopLeft(const QSize& resultsFrame) const {
    const QRect bar(barPosition(), barFrame());
    const int left = screen_.ClampLeft(toInt16(bar.x()), resultsFrame.width());
    int top = screen_.ClampTop(toInt16(bar.y() - resultsFrame.height()), resultsFrame.height());
    // Clamped to the top of the screen it would cover the bar; below the bar then.
    if (top <= bar.y() && top + resultsFrame.height() > bar.y())
        top = screen_.ClampTop(toInt16(bar.y() + bar.height()), resultsFrame.height());
    return {left, top};
}

void WindowPlacement::DisplayTimerTick() {
    if (!screen_.refresh())
        return;
    PropertiesForm& form = settings_.form();
    standAlone([&] {
        form.PosHeight.setMaximum(screen_.ScreenHeightPx());
        form.PosLeft.setMaximum(toInt16(screen_.ScreenWidthPx()));
    });
    const QPoint place = barPosition();
    standAlone([&] { form.PosHeight.setValue(ClampTopOfBar(toInt16(place.y()))); });
    standAlone([&] { form.PosLeft.setValue(ClampLeftOfBar(toInt16(place.x()))); });
    standAlone([&] { moveBar(form.PosLeft.value(), form.PosHeight.value()); });
    standAlone([&] { results_.Invalidate(); });
}

void WindowPlacement::RememberWindowPos() {
    PropertiesForm& form = settings_.form();
    // Inside the usable screen; the bar's left may then be as large as the screen is wide.
    QPoint place = barPosition();
    if (place.x() < 0)
        place.setX(0);
    else if (place.x() > form.PosLeft.maximum())
        place.setX(form.PosLeft.maximum());
    if (place.y() < 0)
        place.setY(0);
    else if (place.y() > form.PosHeight.maximum())
        place.setY(form.PosHeight.maximum());
    placeBar(place);

    settings_.writeIni([&] {
        settings_.ini.WriteIniString(QStringLiteral("FindBoxWidth"),
                                     pixelsText(results_.frameGeometry().width()));
        settings_.ini.WriteIniString(QStringLiteral("FindBoxHeight"),
                                     pixelsText(results_.frameGeometry().height()));
        form.PosLeft.setValue(place.x());
        form.PosHeight.setValue(place.y());
    });
    results_.Invalidate();
}

}  // namespace zelkor
