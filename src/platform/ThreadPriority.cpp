#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zelkor {

void runCallingThreadWhenIdle() {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);  // best effort
}

void readWithCallingThreadWhenIdle() {
    // <linux/ioprio.h> is missing from older kernel headers: the class sits above 13 bits of
    // data, and IOPRIO_WHO_PROCESS with 0 is the calling thread.
    constexpr int kWhoProcess = 1;
    constexpr int kClassIdle = 3;
    constexpr int kClassShift = 13;
    syscall(SYS_ioprio_set, kWhoProcess, 0, kClassIdle << kClassShift);  // best effort
}

}  // namespace zelkor
