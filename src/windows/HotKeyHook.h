#pragma once

#include <functional>

namespace zelkor {

// The hot-key dispatcher as the windows see it: a key code and a modifier mask.
using AppKeyHook = std::function<void(int code, int mask)>;

}  // namespace zelkor
