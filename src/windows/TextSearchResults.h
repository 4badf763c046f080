#pragma once

#include "windows/ResultsAccess.h"

namespace zelkor {

class TextSearch;

// The results window's view of the directory database: its results list, and narrowing
// through Find with mode 1.
class TextSearchResults : public ResultsAccess {
public:
    explicit TextSearchResults(TextSearch& searcher) : searcher_(searcher) {}

    QAbstractItemModel& model() override;
    QByteArray pathAt(int row) const override;
    quint64 entryKey(int row) const override;
    void narrow(const QString& text) override;

private:
    TextSearch& searcher_;
};

}  // namespace zelkor
