#pragma once

class QWidget;

namespace zelkor {

// Window-manager hints of a top-level window. Changing one re-creates the native window, which
// hides it; these keep the window's visibility and position as they were.
void setStaysOnTop(QWidget& window, bool onTop);
void setFrameless(QWidget& window, bool frameless);

}  // namespace zelkor
