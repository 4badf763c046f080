#include "platform/OutputBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zelkor {

OutputBuffer::OutputBuffer(int fd, std::size_t chunk) : fd_(fd), chunk_(chunk) {
    buffer_.reserve(chunk_);
    // A pipe that holds a whole chunk halves the time a large output takes to pass; where the
    // output is no pipe, or the system refuses, the call changes nothing.
    fcntl(fd_, F_SETPIPE_SZ, int(chunk_));
}

bool OutputBuffer::flush() {
    std::size_t done = 0;
    while (!failed_ && done < buffer_.size()) {
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failed_ = true;
        else
            done += std::size_t(n);
    }
    buffer_.clear();
    return !failed_;
}

}  // namespace zelkor
