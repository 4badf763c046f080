#pragma once

#include <cstddef>
#include <functional>

namespace zelkor {

// The number of parts worth splitting `items` of work into: one per hardware thread, but
// none smaller than `minimumPerPart`.
std::size_t partsFor(std::size_t items, std::size_t minimumPerPart);

// Runs task(part) for every part in [0, parts) on a pool of worker threads and the calling
// thread, and returns when all are done. The workers live for the whole process and never
// hold it up at exit.
void runParts(std::size_t parts, const std::function<void(std::size_t part)>& task);

// The same for background work: the calling thread takes part 0 and every other part runs on
// a thread of its own that runs only on otherwise idle processors, so the pool stays free for
// what the user waits for. An exception thrown in a part is thrown again once all are done.
void runPartsWhenIdle(std::size_t parts, const std::function<void(std::size_t part)>& task);

}  // namespace zelkor
