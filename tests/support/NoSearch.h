#pragma once

#include "windows/MainDialog.h"

namespace zelkor::test {

// A search bar's database that finds nothing, for tests of the bar's own behaviour.
class NoSearch : public BarSearcher {
public:
    void Find(const QString&, int) override {}
    void UpdateDriveString() override {}
    void FindAsTyped(const QString&) override {}
    void dropTypedSearch() override {}
    void FindTyped(const QString&) override {}
};

}  // namespace zelkor::test
