#pragma once

class QWidget;

namespace zelkor {

// For a window without a taskbar button, from which a minimized state has no way back, and whose
// flags ask for no minimize or maximize button. Some window managers (openbox) give a utility
// window both buttons whatever its Motif hints ask, so the window is marked as a toolbar window
// too, which they leave without them. Where the window manager minimizes it anyway, it is shown
// again at once.
void keepFromMinimizing(QWidget& window);

}  // namespace zelkor
