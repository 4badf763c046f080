/*
 * Flushes the C output streams before std::_Exit, which need not write out buffered data itself.
 */
#include "platform/ImmediateExit.h"

#include <cstdio>
#include <cstdlib>

namespace zelkor {

void ImmediateExit::endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

}  // namespace zelkor
