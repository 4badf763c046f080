#pragma once

namespace zelkor {

// Lets the calling thread run only on otherwise idle processors, so that background work
// never slows what the user waits for.
void runCallingThreadWhenIdle();

}  // namespace zelkor
