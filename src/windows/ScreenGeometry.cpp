#include "windows/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/ScreenMetrics.h"

namespace zelkor {

std::int16_t toInt16(double value) {
    return static_cast<std::int16_t>(
        std::clamp(std::nearbyint(value), double(INT16_MIN), double(INT16_MAX)));
}

void ScreenGeometry::InitScreenMetrics() {
    heightPx_ = toInt16(metrics_.fullScreenHeightPx());
    widthPx_ = toInt16(metrics_.fullScreenWidthPx());
}

bool ScreenGeometry::refresh() {
    const std::int16_t height = toInt16(metrics_.fullScreenHeightPx());
    const double width = toInt16(metrics_.fullScreenWidthPx());
    if (height == heightPx_ && width == widthPx_)
        return false;
    widthPx_ = width;
    heightPx_ = height;
    return true;
}

std::int16_t ScreenGeometry::ClampLeft(std::int16_t left, double windowWidthPx) const {
    if (left > widthPx_ - windowWidthPx)
        return toInt16(widthPx_ - windowWidthPx);
    return left;
}

std::int16_t ScreenGeometry::ClampTop(std::int16_t top, double windowHeightPx) const {
    if (top > heightPx_ - windowHeightPx)
        return heightPx_;
    return top < 0 ? std::int16_t(0) : top;
}

int ScreenGeometry::usableBottom() const {
    const QRect area = metrics_.availableGeometry();
    return area.y() + area.height();
}

int ScreenGeometry::titleBarHeight() const {
    return metrics_.titleBarHeight();
}

}  // namespace zelkor
