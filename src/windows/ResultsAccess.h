#pragma once

#include <QByteArray>
#include <QString>

class QAbstractItemModel;

namespace zelkor {

// What the results window needs of the directory database: the sorted results list, the path
// bytes of an entry for launching, and narrowing the list by typed text.
class ResultsAccess {
public:
    virtual ~ResultsAccess() = default;
    virtual QAbstractItemModel& model() = 0;
    virtual QByteArray pathAt(int row) const = 0;
    // Names the row's entry; entries that share a key stay or go together when narrowing.
    virtual quint64 entryKey(int row) const = 0;
    // Removes every entry whose last path part does not contain `text`, ignoring case.
    virtual void narrow(const QString& text) = 0;
};

}  // namespace zelkor
