#pragma once

#include <vector>

#include "platform/ProcessControl.h"

namespace zelkor::test {

// Records each request to end the process instead of ending the test runner.
class FakeProcessControl : public ProcessControl {
public:
    void endProcess(int exitCode) override { exitCodes.push_back(exitCode); }
    bool ended() const { return !exitCodes.empty(); }

    std::vector<int> exitCodes;
};

}  // namespace zelkor::test
