#pragma once

#include <QRect>
#include <cstdint>

namespace zelkor {

class ScreenMetrics;

// The usable screen size the program works with, read at start-up and re-read by the bar's
// timer, and the clamping of a window's left and top edge to it. Pixels throughout.
class ScreenGeometry {
public:
    explicit ScreenGeometry(const ScreenMetrics& metrics) : metrics_(metrics) {}

    void InitScreenMetrics();
    // Reads the metrics afresh; when they differ from the stored ones, stores them and returns
    // true.
    bool refresh();

    double ScreenWidthPx() const { return widthPx_; }
    std::int16_t ScreenHeightPx() const { return heightPx_; }
    // The largest left at which a window of that width still fits; any smaller left, negative
    // ones too, unchanged.
    std::int16_t ClampLeft(std::int16_t left, double windowWidthPx) const;
    // The lower edge of the full-screen client area for a top at which the window does not fit,
    // the usable area's top for a top above it, else the top unchanged.
    std::int16_t ClampTop(std::int16_t top, double windowHeightPx) const;
    // The usable area, panels left out.
    QRect usableArea() const;
    // The bottom edge of the usable area.
    int usableBottom() const;
    int titleBarHeight() const;

private:
    const ScreenMetrics& metrics_;
    double widthPx_ = 0;
    std::int16_t heightPx_ = 0;
    std::int16_t topPx_ = 0;
};

// A pixel value narrowed to 16 bits, saturating.
std::int16_t toInt16(double value);

}  // namespace zelkor
