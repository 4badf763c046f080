#pragma once

#include "platform/desktop/ScreenMetrics.h"

namespace zelkor::test {

// A usable screen of a size the test sets, 1280x800 less a 40-pixel panel at first.
class FakeScreen : public ScreenMetrics {
public:
    QRect availableGeometry() const override { return area; }
    int titleBarHeight() const override { return titleBar; }

    QRect area{0, 0, 1280, 760};
    int titleBar = 20;
};

}  // namespace zelkor::test
