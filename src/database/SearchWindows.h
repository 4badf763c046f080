#pragma once

#include <QByteArray>

namespace zelkor {

// What the directory database asks of the windows. The windows implement it; tests use a
// recording fake, so the database is tested without a window.
class SearchWindows {
public:
    virtual ~SearchWindows() = default;
    // Shows the results window without blocking and selects its first entry.
    virtual void showResults() = 0;
    // A search has found something and showResults follows once it is done: the window may
    // begin to show now, so that the window system maps it while the search runs.
    virtual void resultsOnTheWay() {}
    // Shows the results window placed against the search bar, or keeps it shown with its new
    // entries, and leaves the focus where it is: the user types on in the bar.
    virtual void showTypedResults() = 0;
    virtual void hideResults() = 0;
    // Puts the focus into the search bar's text box.
    virtual void focusSearchString() = 0;
    // Shows the search bar with the focus in its text box.
    virtual void showSearchBar() = 0;
    // Shows the Properties dialog modally; returns when it is closed.
    virtual void showPropertiesModal() = 0;
    // Opens a directory (drive-letter form, possibly empty) in the file manager.
    virtual void openDirectory(const QByteArray& path) = 0;
};

}  // namespace zelkor
