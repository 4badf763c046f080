#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "database/SearchWindows.h"

namespace zelkor::test {

// Records what the directory database asks of the windows, in order.
class FakeSearchWindows : public SearchWindows {
public:
    void showResults() override { calls << QStringLiteral("showResults"); }
    void showTypedResults() override { calls << QStringLiteral("showTypedResults"); }
    void hideResults() override { calls << QStringLiteral("hideResults"); }
    void focusSearchString() override { calls << QStringLiteral("focusSearchString"); }
    void showSearchBar() override { calls << QStringLiteral("showSearchBar"); }
    void showPropertiesModal() override { calls << QStringLiteral("showPropertiesModal"); }
    void openDirectory(const QByteArray& path) override {
        calls << QStringLiteral("openDirectory(%1)").arg(QString::fromUtf8(path));
    }

    QStringList calls;
};

}  // namespace zelkor::test
