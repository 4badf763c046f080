#pragma once

#include <cstdint>

namespace zelkor {

// The processor time the calling thread has used, in nanoseconds.
std::int64_t callingThreadCpuNs();

}  // namespace zelkor
