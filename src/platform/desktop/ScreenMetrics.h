#pragma once

namespace zelkor {

// The usable area of the primary screen, in pixels, as the full-screen client metrics give it:
// the available width, and the available height less one title bar.
int fullScreenWidthPx();
int fullScreenHeightPx();

}  // namespace zelkor
