#pragma once

#include <QString>

namespace zelkor {

// What the other windows read and change of the search bar.
class SearchBarAccess {
public:
    virtual ~SearchBarAccess() = default;
    virtual QString searchText() const = 0;
    virtual void setSearchText(const QString& text) = 0;
    virtual void focusSearchText() = 0;
};

}  // namespace zelkor
