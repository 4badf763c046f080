#pragma once

#include <cstdint>

namespace zelkor {

// What loading the settings asks of the windows: the usable screen, the search bar's place
// and the results window's size, all in pixels. The windows implement it; tests use a fake.
class SettingsWindows {
public:
    virtual ~SettingsWindows() = default;
    virtual double ScreenWidthPx() const = 0;
    virtual std::int16_t ScreenHeightPx() const = 0;
    // The left and top edge clamped for the search bar.
    virtual std::int16_t ClampLeftOfBar(std::int16_t left) const = 0;
    virtual std::int16_t ClampTopOfBar(std::int16_t top) const = 0;
    virtual double barWidthPx() const = 0;
    virtual void moveBar(int left, int top) = 0;
    virtual double resultsWidthPx() const = 0;
    virtual double resultsHeightPx() const = 0;
    virtual void setResultsWidthPx(double width) = 0;
    virtual void setResultsHeightPx(double height) = 0;
};

}  // namespace zelkor
