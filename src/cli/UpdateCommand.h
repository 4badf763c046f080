#pragma once

#include "cli/CliOptions.h"

namespace zelkor {

// zelkor-find --update [All|LETTER] [--drives c,d] [--data FILE] [--jobs N]: the rebuild
// without windows, for a cron job or a timer. The selected drives and the data file come from
// the settings file unless given. Prints the number of directories logged; returns the exit
// status: 0 done, 1 the rebuild failed (nothing written), 2 a usage error.
int runUpdate(const CliOptions& options);

}  // namespace zelkor
