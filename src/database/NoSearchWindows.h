#pragma once

#include "database/SearchWindows.h"

namespace zelkor {

// For a database without windows (the command line, benchmarks): whatever it asks of the
// windows has nothing to act on.
class NoSearchWindows : public SearchWindows {
public:
    void showResults() override {}
    void showTypedResults() override {}
    void hideResults() override {}
    void focusSearchString() override {}
    void showSearchBar() override {}
    void showPropertiesModal() override {}
    void openDirectory(const QByteArray&) override {}
};

}  // namespace zelkor
