/*
 * Converts twips to pixels with one factor per axis, read from the primary screen on each call, so
 * a changed screen shows in the next conversion.
 */
#include "platform/desktop/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace zelkor {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kDefaultDpi = 96.0;

// Zero stands for no screen; the fallback gives 1440 / 96 = 15 and avoids a division by zero.
double dpiOrDefault(double dpi) {
    return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

double TwipsPerPixelX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return kTwipsPerInch / dpiOrDefault(screen ? screen->logicalDotsPerInchX() : 0);
}

double TwipsPerPixelY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return kTwipsPerInch / dpiOrDefault(screen ? screen->logicalDotsPerInchY() : 0);
}

// nearbyint rounds in the default mode, to nearest with halves to even.
int twipsToPixelsX(double twips) {
    return static_cast<int>(std::nearbyint(twips / TwipsPerPixelX()));
}
int twipsToPixelsY(double twips) {
    return static_cast<int>(std::nearbyint(twips / TwipsPerPixelY()));
}

// Sizes are rounded apart from positions: at 15 twips per pixel, left 8 and width 8 each become 1.
QRect twipsToPixels(int left, int top, int width, int height) {
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

}  // namespace zelkor
