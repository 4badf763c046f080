#pragma once

namespace zelkor {

// Ending the process at once. The production call never returns; a test's fake records the
// call and returns, so callers return right after calling it.
class ProcessControl {
public:
    virtual ~ProcessControl() = default;
    virtual void endProcess(int exitCode = 0) = 0;
};

}  // namespace zelkor
