/*
 * Keeps a stored copy of the screen's size and top edge, in whole pixels, for placing windows.
 * InitScreenMetrics fills it and refresh reports a change; the clamps work on the stored values,
 * while the usable-area methods ask the metrics anew.
 */
#include "windows/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/ScreenMetrics.h"

namespace zelkor {

std::int16_t toInt16(double value) {
    // Clamping comes before the cast, which is undefined for a double out of range: 40000 gives
    // 32767.
    return static_cast<std::int16_t>(
        std::clamp(std::nearbyint(value), double(INT16_MIN), double(INT16_MAX)));
}

void ScreenGeometry::InitScreenMetrics() {
    heightPx_ = toInt16(metrics_.fullScreenHeightPx());
    widthPx_ = toInt16(metrics_.fullScreenWidthPx());
    topPx_ = toInt16(metrics_.availableGeometry().y());
}

bool ScreenGeometry::refresh() {
    const std::int16_t height = toInt16(metrics_.fullScreenHeightPx());
    const double width = toInt16(metrics_.fullScreenWidthPx());
    const std::int16_t top = toInt16(metrics_.availableGeometry().y());
    if (height == heightPx_ && width == widthPx_ && top == topPx_)
        return false;
    widthPx_ = width;
    heightPx_ = height;
    topPx_ = top;
    return true;
}

std::int16_t ScreenGeometry::ClampLeft(std::int16_t left, double windowWidthPx) const {
    // On a screen 1920 wide, a window of 300 with left 1700 moves to 1620.
    if (left > widthPx_ - windowWidthPx)
        return toInt16(widthPx_ - windowWidthPx);
    return left;
}

std::int16_t ScreenGeometry::ClampTop(std::int16_t top, double windowHeightPx) const {
    if (top > heightPx_ - windowHeightPx)
        return heightPx_;
    return std::max(top, topPx_);
}

QRect ScreenGeometry::usableArea() const {
    return metrics_.availableGeometry();
}

int ScreenGeometry::usableBottom() const {
    const QRect area = usableArea();
    // QRect::bottom() would give one pixel less.
    return area.y() + area.height();
}

int ScreenGeometry::titleBarHeight() const {
    return metrics_.titleBarHeight();
}

}  // namespace zelkor
