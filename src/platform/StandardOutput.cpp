/*
 * Writes text to standard output, counting the flush as part of the write, because buffered output
 * can fail there.
 */
#include "platform/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zelkor {

void reportWriteError(const char* program, int error) {
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(error));
}

bool printAll(const char* program, std::string_view text) {
    // Cleared first, so that no stale error is reported; a failure that leaves it 0 becomes EIO.
    errno = 0;
    const bool written =
        std::fwrite(text.data(), 1, std::size_t(text.size()), stdout) == std::size_t(text.size()) &&
        std::fflush(stdout) == 0;
    if (!written)
        reportWriteError(program, errno ? errno : EIO);
    return written;
}

}  // namespace zelkor
