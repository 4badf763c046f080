#pragma once

#include "platform/ProcessControl.h"

namespace zelkor {

// Ends the process at once: standard output and error are flushed, then nothing else runs (no
// destructors, no exit handlers), as after a fatal error or "Exit".
class ImmediateExit : public ProcessControl {
public:
    [[noreturn]] void endProcess(int exitCode = 0) override;
};

}  // namespace zelkor
