#pragma once

namespace zelkor {

// A mapped file that shrinks under the process (truncated by another program) takes its pages
// away, and reading them raises SIGBUS. A one-shot process that maps its data file ends then
// with `message` on standard error and exit status 2, instead of crashing.
void endOnShrunkMapping(const char* message);

}  // namespace zelkor
