#pragma once

#include <chrono>
#include <cstdint>

namespace zelkor {

// The wall clock in nanoseconds, as file systems stamp change times.
inline std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Whether a change time lies clearly before `startNs`, so that any later change gets a later
// one: what was read after `startNs` cannot miss it. File systems that keep whole seconds
// (their times have no nanoseconds) may keep them in steps of two; the others are within the
// kernel's clock tick of the change.
inline bool clearlyBefore(std::int64_t changedNs, std::int64_t startNs) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    const std::int64_t granularity = changedNs % kSecond == 0 ? 2 * kSecond : kSecond / 50;
    return changedNs <= startNs - granularity;
}

}  // namespace zelkor
