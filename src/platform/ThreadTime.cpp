/*
 * Joins the thread clock's seconds, widened to 64 bits before multiplying, and nanoseconds.
 */
#include "platform/ThreadTime.h"

#include <time.h>

namespace zelkor {

std::int64_t callingThreadCpuNs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace zelkor
