/*
 * Drives the search bar and a progress window around a rebuild: wait cursor, hiding, progress
 * count and return of the bar. The progress window exists from showProgress to closeProgress, and
 * counts outside that span are ignored.
 */
#include "windows/SearchBarRebuildWindows.h"

#include <QLineEdit>
#include <iterator>

#include "windows/MainDialog.h"
#include "windows/PleaseWait.h"

namespace zelkor {

SearchBarRebuildWindows::SearchBarRebuildWindows(MainDialog& bar,
                                                 std::function<void()> hideProperties)
    : bar_(bar), hideProperties_(std::move(hideProperties)) {}

SearchBarRebuildWindows::~SearchBarRebuildWindows() = default;

// The default pointer is each widget's own: the text box keeps its text cursor.
void SearchBarRebuildWindows::setBusyPointer(bool busy) {
    QWidget* widgets[] = {&bar_, &bar_.SearchString()};
    // Saved just on the first busy call; a second one would store the wait cursor as the widget's
    // own. An empty entry marks a widget without a cursor set, which later gets unsetCursor.
    if (busy && saved_.empty()) {
        for (QWidget* widget : widgets)
            saved_.push_back(widget->testAttribute(Qt::WA_SetCursor)
                                 ? std::optional<QCursor>(widget->cursor())
                                 : std::nullopt);
    }
    for (std::size_t i = 0; i < std::size(widgets); ++i) {
        if (busy)
            widgets[i]->setCursor(Qt::WaitCursor);
        else if (i < saved_.size() && saved_[i])
            widgets[i]->setCursor(*saved_[i]);
        else
            widgets[i]->unsetCursor();
    }
    // Empty again, so the next busy call saves afresh.
    if (!busy)
        saved_.clear();
}

void SearchBarRebuildWindows::hideForRebuild() {
    if (hideProperties_)
        hideProperties_();
    bar_.hide();
}

void SearchBarRebuildWindows::showProgress() {
    progress_ = PleaseWait::open();
}

void SearchBarRebuildWindows::showDirsLogged(std::uint64_t count) {
    if (progress_)
        progress_->showDirsLogged(count);
}

void SearchBarRebuildWindows::closeProgress() {
    progress_.reset();
}

void SearchBarRebuildWindows::showSearchBar() {
    bar_.show();
    bar_.activateWindow();
    bar_.focusSearchText();
}

}  // namespace zelkor
