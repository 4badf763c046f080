#pragma once

#include <functional>

#include "platform/InstanceChannel.h"

namespace zelkor::test {

// The channel between instances without a socket: a later start's request is answered with
// `runningBringsBack`; the running side's handler is kept for the test to call.
class FakeChannel : public InstanceChannel {
public:
    void listen(std::function<bool()> bringBackBar) override { handler = std::move(bringBackBar); }
    bool askToBringBackBar() override {
        ++asked;
        return runningBringsBack;
    }

    bool runningBringsBack = false;
    int asked = 0;
    std::function<bool()> handler;
};

}  // namespace zelkor::test
