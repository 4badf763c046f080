#pragma once

#include <functional>

namespace zelkor {

// Between the running instance and a later start of the program, which holds no lock.
class InstanceChannel {
public:
    virtual ~InstanceChannel() = default;
    // In the running instance: from now on each later start's request runs `bringBackBar`,
    // and the later start learns its result.
    virtual void listen(std::function<bool()> bringBackBar) = 0;
    // In a later start: asks the running instance to bring its search bar back; true when it
    // did, false when it declined or did not answer.
    virtual bool askToBringBackBar() = 0;
};

}  // namespace zelkor
