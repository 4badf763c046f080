#pragma once

namespace zelkor {

// On a Wayland session a window cannot place itself, and the search bar must sit at its
// stored position: there the program runs on XWayland (falling back to Wayland itself when no
// X server is there), unless the user chose a platform with QT_QPA_PLATFORM or -platform.
// Call before the application object is created.
void preferXWaylandOnWayland(int argc, char** argv);

}  // namespace zelkor
