#pragma once

#include <QRect>

namespace zelkor {

// Window geometry in the program's code is in twips (1/1440 inch), as the original measured it.
// The factors come from the primary screen's logical dots per inch (15 at 96 dpi).
double TwipsPerPixelX();
double TwipsPerPixelY();

// Twips to whole pixels: divided and rounded to the nearest integer, halves to even.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
// A rectangle in twips as whole pixels.
QRect twipsToPixels(int left, int top, int width, int height);

}  // namespace zelkor
