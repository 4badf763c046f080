#pragma once

#include <QPoint>
#include <QSize>

namespace zelkor {

// Where the results window stands against the search bar.
class ResultsPlacement {
public:
    virtual ~ResultsPlacement() = default;
    // The top-left corner for a results window of that outer size.
    virtual QPoint resultsTopLeft(const QSize& resultsFrame) const = 0;
};

}  // namespace zelkor
