#pragma once

namespace zelkor {

// Lets the calling thread run only on otherwise idle processors, so that background work
// never slows what the user waits for.
void runCallingThreadWhenIdle();

// The same for the disk: the calling thread's reads wait for every other program's (the idle
// I/O class). Threads it starts afterwards inherit both.
void readWithCallingThreadWhenIdle();

}  // namespace zelkor
