#pragma once

#include <cstdint>

namespace zelkor {

// What a rebuild of the directory list asks of the windows. The app context implements it over
// the search bar, the Properties dialog and the progress window; tests use a recording fake.
class RebuildWindows {
public:
    virtual ~RebuildWindows() = default;
    // The hourglass (true) or the default pointer (false) over the search bar and its text box.
    virtual void setBusyPointer(bool busy) = 0;
    // Hides the Properties dialog and the search bar.
    virtual void hideForRebuild() = 0;
    // Creates the progress window, shows it without blocking with 0 directories logged and
    // repaints it at once.
    virtual void showProgress() = 0;
    // Shows the directories logged so far in the progress window.
    virtual void showDirsLogged(std::uint64_t count) = 0;
    // Closes the progress window and discards it.
    virtual void closeProgress() = 0;
    // Shows the search bar with the focus in its text box.
    virtual void showSearchBar() = 0;
};

}  // namespace zelkor
