#pragma once

class QWidget;

namespace zelkor {

// Brings Qt's record of a top-level window's position (frame included) in line with where the
// window system has it. Under some X11 window managers Qt records a window that is activated
// as it maps at 0,0 while it stands where it was put (seen with openbox); the program places
// other windows against that record. Elsewhere the record is trusted.
void syncRecordedPosition(QWidget& window);

}  // namespace zelkor
