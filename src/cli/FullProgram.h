#pragma once

namespace zelkor {

// Hands the command line over to zelkor-find-full, the zelkor-find that uses Qt for what the
// quick one does not serve: it is found beside this program (in the build folder) or at its
// installed place relative to it. Returns only when it cannot be started, having said why.
void runFullProgram(char** argv);

}  // namespace zelkor
