#include "platform/ThreadPriority.h"

#include <pthread.h>
#include <sched.h>

namespace zelkor {

void runCallingThreadWhenIdle() {
    sched_param param{};
    param.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);  // best effort
}

}  // namespace zelkor
