/*
 * Prints in the local 8-bit encoding and flushes at once.
 */
#include "platform/StandardError.h"

#include <cstdio>

namespace zelkor {

void writeStandardErrorLine(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace zelkor
