#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class QAbstractItemModel;

namespace zelkor {

// What the results window needs of the directory database: the sorted results list, the path
// bytes of an entry for launching, and narrowing the list by typed text.
class ResultsAccess {
public:
    virtual ~ResultsAccess() = default;
    virtual QAbstractItemModel& model() = 0;
    virtual QByteArray pathAt(int row) const = 0;
    // Removes every entry whose last path part does not contain `text`, ignoring case. Removes
    // them in runs, or, when the runs are many, resets the model and returns for each entry
    // before whether it stays; else returns empty.
    virtual std::vector<std::uint8_t> narrow(const QString& text) = 0;
};

}  // namespace zelkor
