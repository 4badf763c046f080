/*
 * Installs a process-wide SIGBUS handler that writes one stored message and ends the process.
 */
#include "platform/ShrunkMapping.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace zelkor {

namespace {

const char* shrunkMessage = "";

void onBusError(int) {
    // Only async-signal-safe calls here.
    [[maybe_unused]] ssize_t ignored =
        write(STDERR_FILENO, shrunkMessage, std::strlen(shrunkMessage));
    _exit(2);
}

}  // namespace

void endOnShrunkMapping(const char* message) {
    // Set before the handler is installed, which reads it. The pointer alone is kept, so the text
    // must stay valid.
    shrunkMessage = message;
    struct sigaction action {};
    action.sa_handler = onBusError;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

}  // namespace zelkor
