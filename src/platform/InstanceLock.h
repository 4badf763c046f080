#pragma once

namespace zelkor {

// Tells whether another instance of the program runs; the first caller holds the lock
// until its process ends.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    virtual bool tryAcquire() = 0;
};

}  // namespace zelkor
