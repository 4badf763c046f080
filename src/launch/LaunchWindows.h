#pragma once

namespace zelkor {

// What a launch does to the program's own windows afterwards.
class LaunchWindows {
public:
    virtual ~LaunchWindows() = default;
    virtual void hideResults() = 0;
    virtual void hideSearchBar() = 0;
};

}  // namespace zelkor
