#pragma once

#include <QPoint>
#include <QTimer>
#include <functional>
#include <optional>

#include "settings/SettingsWindows.h"
#include "windows/ResultsPlacement.h"

class QWidget;

namespace zelkor {

class FindDialog;
class IniFile;
class PropertiesForm;
class ScreenGeometry;

struct PlacementSettings {
    // The settings form, loaded again when it was unloaded.
    std::function<PropertiesForm&()> form;
    IniFile& ini;
    // WriteIni, with the given writes ahead of it in the same save; false when the save
    // failed (and was reported).
    std::function<bool(const std::function<void()>& writesBefore)> writeIni;
};

// The search bar and the results window on the usable screen: the bar's place and the results
// window's size as the settings give them, the results window against the bar, the bar kept
// on the screen when the screen changes, and "Remember Window Pos". Pixels throughout; the
// window sizes and places are their outer ones, frame included.
class WindowPlacement : public SettingsWindows, public ResultsPlacement {
public:
    WindowPlacement(ScreenGeometry& screen, QWidget& bar, FindDialog& results,
                    PlacementSettings settings);

    double ScreenWidthPx() const override;
    std::int16_t ScreenHeightPx() const override;
    std::int16_t ClampLeftOfBar(std::int16_t left) const override;
    std::int16_t ClampTopOfBar(std::int16_t top) const override;
    double barWidthPx() const override;
    void moveBar(int left, int top) override;
    double resultsWidthPx() const override;
    double resultsHeightPx() const override;
    void setResultsWidthPx(double width) override;
    void setResultsHeightPx(double height) override;

    // Directly above the bar, left edges in line; below the bar when above would overlap it.
    QPoint resultsTopLeft(const QSize& resultsFrame) const override;

    // After the bar's frame changed (a title bar came or went): the bar at the place it had,
    // moved only as far as its frame needs to stay on the usable screen, and the results window
    // against it.
    void keepBarOnScreen();
    // The title bar was switched with the bar's frame there: the bar stays at that place, as far
    // as its new frame allows, whatever the window system reports while it remaps and frames it.
    void titleBarSwitched(const QPoint& frameTopLeft);
    // The bar's timer: when the usable screen size has changed, the bar is clamped into it and
    // the results window follows.
    void DisplayTimerTick();
    // Stores the bar's position and the results window's size with every other setting.
    void RememberWindowPos();

private:
    QPoint barPosition() const;
    QSize barFrame() const;
    void placeBar(const QPoint& frameTopLeft);

    ScreenGeometry& screen_;
    QWidget& bar_;
    FindDialog& results_;
    PlacementSettings settings_;
    std::optional<QPoint> switchedTo_;  // where a title bar switch not yet carried out puts the bar
    QTimer switchChecks_;
    int switchChecksLeft_ = 0;
};

}  // namespace zelkor
