/*
 * Replaces this process with the full program, tried first beside the running executable and then
 * at the installed place.
 */
#include "cli/FullProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace zelkor {

void runFullProgram(char** argv) {
    char self[4096];
    // readlink adds no terminating zero, so the length it returns bounds the string below; one
    // byte stays spare.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "zelkor-find: cannot find its own place: %s\n", std::strerror(errno));
        return;
    }
    const std::string path(self, std::size_t(length));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // An error other than ENOENT is kept, so a program found but not executable is reported as
    // such and not as missing.
    int error = ENOENT;
    for (const char* place : {"zelkor-find-full", ZELKOR_FULL_PROGRAM_FROM_BIN}) {
        ::execv((folder + place).c_str(), argv);
        if (errno != ENOENT)
            error = errno;
    }
    std::fprintf(stderr, "zelkor-find: cannot start %s%s: %s\n", folder.c_str(),
                 ZELKOR_FULL_PROGRAM_FROM_BIN, std::strerror(error));
}

}  // namespace zelkor
