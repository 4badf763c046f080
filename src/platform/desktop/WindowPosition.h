#pragma once

#include <QRect>
#include <optional>

class QWidget;

namespace zelkor {

// Brings Qt's record of a top-level window's position (frame included) in line with where the
// window system has it. Under some X11 window managers Qt records a window that is activated
// as it maps at 0,0 while it stands where it was put (seen with openbox); the program places
// other windows against that record. Elsewhere the record is trusted. A difference is mended
// only when it still holds a moment later, and then by a move, which reports itself.
void syncRecordedPosition(QWidget& window);

// The window's outer place and size as the X server and the window manager have them; none off
// X11.
std::optional<QRect> frameOnServer(const QWidget& window);
// Asks the window manager to put the window's frame there.
void moveFrameOnServer(QWidget& window, const QPoint& frameTopLeft);

// Asks the window system to put the window's own area there, also where Qt's record says it
// stands there already.
void moveClientOnServer(QWidget& window, const QPoint& client);

}  // namespace zelkor
