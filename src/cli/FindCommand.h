#pragma once

#include "cli/CliOptions.h"

namespace zelkor {

// Searches the data file and prints the results, one a line, in the results list's order.
// Returns the exit status: 0 found, 1 not found, 2 no data file.
int runFind(const CliOptions& options);

}  // namespace zelkor
