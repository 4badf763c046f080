#pragma once

#include "cli/QuickOptions.h"

namespace zelkor {

// Serves the search as the full program would (FindCommand.h), output and exit status alike,
// and ends the process. Returns, having printed and changed nothing, where the run would take
// a step this process cannot take as the full program does: a folder to make, a drive map to
// bring up to date, settings or names only Qt reads alike, a data file to report or of
// another form, a ranks cache or a block index to make.
void serveQuickly(const QuickSearch& search);

}  // namespace zelkor
