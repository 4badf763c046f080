#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "database/SearchWindows.h"

namespace zelkor::test {

// Records what the directory database asks of the windows, in order.
class FakeSearchWindows : public SearchWindows {
public:
    void showResults() override { calls << QStringLiteral("showResults"); }
    // Kept apart from the calls: a hint that showResults follows.
    void resultsOnTheWay() override { onTheWayAt = calls.size(); }
    void showTypedResults() override { calls << QStringLiteral("showTypedResults"); }
    void hideResults() override { calls << QStringLiteral("hideResults"); }
    void focusSearchString() override { calls << QStringLiteral("focusSearchString"); }
    void showSearchBar() override { calls << QStringLiteral("showSearchBar"); }
    void showPropertiesModal() override { calls << QStringLiteral("showPropertiesModal"); }
    void openDirectory(const QByteArray& path) override {
        calls << QStringLiteral("openDirectory(%1)").arg(QString::fromUtf8(path));
    }

    QStringList calls;
    // How many calls had been made when the last hint came.
    std::optional<qsizetype> onTheWayAt;
};

}  // namespace zelkor::test
