/*
 * Passes output from a caller to a file descriptor through two buffers. The caller fills one; when
 * it is full, handOver() swaps it with the other, and a thread started at the first swap writes
 * that one out. `full_`, guarded by `mutex_`, says who owns the second buffer, and each change of
 * it is signalled through `changed_`. Output that never fills a chunk is written by flush() on the
 * caller's own thread.
 */
#include "platform/OutputBuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zelkor {

OutputBuffer::OutputBuffer(int fd, std::size_t chunk) : fd_(fd), chunk_(chunk) {
    filling_.reserve(chunk_);
    // A pipe that holds a whole chunk halves the time a large output takes to pass; where the
    // output is no pipe, or the system refuses, the call changes nothing.
    fcntl(fd_, F_SETPIPE_SZ, int(chunk_));
}

OutputBuffer::~OutputBuffer() {
    flush();
    if (writer_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        writer_.join();
    }
}

void OutputBuffer::handOver() {
    std::unique_lock lock(mutex_);
    // The writer reads `writing_` without the lock, so the swap must wait until `full_` is false
    // again.
    waitUntilWritten(lock);
    writing_.swap(filling_);
    filling_.clear();
    filling_.reserve(chunk_);
    full_ = true;
    if (!writer_.joinable())
        writer_ = std::thread([this] { writeChunks(); });
    lock.unlock();
    changed_.notify_all();
}

void OutputBuffer::waitUntilWritten(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !full_; });
}

bool OutputBuffer::flush() {
    std::unique_lock lock(mutex_);
    waitUntilWritten(lock);
    lock.unlock();
    writeAll(filling_);
    filling_.clear();
    lock.lock();
    return error_ == 0;
}

int OutputBuffer::error() {
    const std::lock_guard lock(mutex_);
    return error_;
}

void OutputBuffer::writeChunks() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // `full_` is tested before giving up, so a chunk handed over just before `done_` is still
        // written.
        changed_.wait(lock, [this] { return full_ || done_; });
        if (!full_)
            return;
        lock.unlock();
        writeAll(writing_);
        lock.lock();
        full_ = false;
        changed_.notify_all();
    }
}

void OutputBuffer::writeLong(std::string_view text) {
    std::unique_lock lock(mutex_);
    waitUntilWritten(lock);
    lock.unlock();
    writeAll(text);
    writeAll("\n");
}

void OutputBuffer::writeAll(std::string_view bytes) {
    {
        // Takes `mutex_` itself, so callers must have released it. After the first failure all
        // later bytes are dropped.
        const std::lock_guard lock(mutex_);
        if (error_)
            return;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            const std::lock_guard lock(mutex_);
            error_ = error;
            return;
        }
        done += std::size_t(n);
    }
}

}  // namespace zelkor
