#pragma once

#include <QPoint>

class QWidget;

namespace zelkor {

// Window-manager hints of a top-level window. Changing one re-creates the native window, which
// hides it; these keep the window's visibility and position as they were. setFrameless returns
// that position (the outer top-left), which the window system may report otherwise for a while.
void setStaysOnTop(QWidget& window, bool onTop);
QPoint setFrameless(QWidget& window, bool frameless);

}  // namespace zelkor
