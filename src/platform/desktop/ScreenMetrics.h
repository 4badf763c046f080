#pragma once

#include <QRect>

namespace zelkor {

// The usable area of the primary screen (the screen less the desktop's panels), in pixels.
// Tests hand in a fake screen.
class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual QRect availableGeometry() const = 0;
    // The height of one window title bar.
    virtual int titleBarHeight() const = 0;

    // The full-screen client metrics, measured from the screen's origin so that a panel at the
    // top or left counts as well: the right edge of the available area, and its lower edge less
    // one title bar.
    int fullScreenWidthPx() const {
        const QRect area = availableGeometry();
        return area.x() + area.width();
    }
    int fullScreenHeightPx() const {
        const QRect area = availableGeometry();
        return area.y() + area.height() - titleBarHeight();
    }
};

// The primary screen of the running desktop; a screen added or removed, or a panel that
// moves, shows in the next reading.
class PrimaryScreenMetrics : public ScreenMetrics {
public:
    QRect availableGeometry() const override;
    int titleBarHeight() const override;
};

}  // namespace zelkor
