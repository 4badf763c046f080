#pragma once

#include <QString>
#include <cstddef>
#include <vector>

namespace zelkor {

// The search strings entered in the search bar during this run, oldest first, with a cursor
// for stepping through them. Entries are only appended; repeats and empty strings count.
// Header-only so that the plain unit tests can use it without the window library.
class SelectionHistory {
public:
    const std::vector<QString>& Entries() const { return entries_; }
    // Position (from 1) of the entry last returned by a step; 0 is before the first entry.
    std::size_t Cursor() const { return cursor_; }

    QString Add(const QString& s) {
        entries_.push_back(s);
        return s;
    }

    // The entry at position i (1 to the number of entries); the empty string outside that range.
    QString Item(std::size_t i) const {
        return i >= 1 && i <= entries_.size() ? entries_[i - 1] : QString();
    }

    // Forward towards the newest entry; past the last one gives the empty string.
    QString NextItem() {
        if (cursor_ == entries_.size())
            return QString();
        ++cursor_;
        return entries_[cursor_ - 1];
    }

    // Back towards the oldest entry, stopping on it; before any step gives the empty string.
    QString PrevItem() {
        if (cursor_ == 0)
            return QString();
        if (cursor_ > 1)
            --cursor_;
        return entries_[cursor_ - 1];
    }

private:
    std::vector<QString> entries_;
    std::size_t cursor_ = 0;
};

}  // namespace zelkor
