#include "windows/TextSearchResults.h"

#include "database/TextSearch.h"

namespace zelkor {

QAbstractItemModel& TextSearchResults::model() {
    return searcher_.results();
}

QByteArray TextSearchResults::pathAt(int row) const {
    return searcher_.results().pathAt(row);
}

// The same directory-list entry stays or goes as a whole.
quint64 TextSearchResults::entryKey(int row) const {
    return searcher_.results().entryAt(row);
}

void TextSearchResults::narrow(const QString& text) {
    searcher_.Find(text, 1);
}

}  // namespace zelkor
