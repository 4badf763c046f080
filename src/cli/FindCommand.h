#pragma once

#include "cli/CliOptions.h"
#include "platform/ProcessControl.h"

namespace zelkor {

// Searches the data file, prints the results, one a line, in the results list's order, and
// ends the process through `process` with the exit status: 0 found, 1 not found, 2 no data
// file or a failed write. The list is left as it is: tearing down a million paths is time the
// caller would wait for, in vain.
void runFind(const CliOptions& options, ProcessControl& process);

}  // namespace zelkor
