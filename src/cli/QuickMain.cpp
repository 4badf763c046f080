#include "cli/FullProgram.h"
#include "cli/QuickOptions.h"
#include "cli/QuickSearch.h"
#include "platform/ShrunkMapping.h"

// zelkor-find: a search is served here, without Qt, whose libraries would cost more to load
// than the search itself; every other command line goes to the full program.
int main(int argc, char** argv) {
    zelkor::endOnShrunkMapping("zelkor-find: the data file shrank while it was read\n");
    if (const auto search = zelkor::quickSearchOf(argc, argv))
        zelkor::serveQuickly(*search);
    zelkor::runFullProgram(argv);
    return 2;
}
