/*
 * Two thin adapters put the search bar and the results window in front of a TextSearch, which does
 * the searching and holds the results list. Built over the same TextSearch, they share that list,
 * so a search from either side changes what both work on. Neither owns it: each keeps a plain
 * reference, so the TextSearch must outlive them.
 */
#pragma once

#include "database/TextSearch.h"
#include "windows/MainDialog.h"
#include "windows/ResultsAccess.h"

namespace zelkor {

// The search bar's view of the directory database.
class BarSearchBridge : public BarSearcher {
public:
    explicit BarSearchBridge(TextSearch& searcher) : searcher_(searcher) {}
    void Find(const QString& s, int Search_Mode) override { searcher_.Find(s, Search_Mode); }
    void UpdateDriveString() override { searcher_.UpdateDriveString(); }
    void FindAsTyped(const QString& s) override { searcher_.FindAsTyped(s); }
    void dropTypedSearch() override { searcher_.dropTypedSearch(); }
    void FindTyped(const QString& s) override { searcher_.FindTyped(s); }

private:
    TextSearch& searcher_;
};

// The results window's view: the results list, and narrowing it by typed text.
class ResultsBridge : public ResultsAccess {
public:
    explicit ResultsBridge(TextSearch& searcher) : searcher_(searcher) {}
    QAbstractItemModel& model() override { return searcher_.results(); }
    QByteArray pathAt(int row) const override { return searcher_.results().pathAt(row); }
    std::vector<std::uint8_t> narrow(const QString& text) override {
        // The search has to run first, since the rows are then taken from the list it has updated.
        searcher_.Find(text, 1);
        return searcher_.results().takeRowsKeptByReset();
    }

private:
    TextSearch& searcher_;
};

}  // namespace zelkor
