#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace zelkor {

// Collects output lines in a large buffer and writes it to a file descriptor in big chunks,
// never a line at a time. A pipe it writes to is widened to hold a chunk. Once there is more
// than a chunk, a thread of its own writes each full chunk while the next is filled, so that
// a large output passes at the pace of its reader rather than that of reader and writer in
// turn.
class OutputBuffer {
public:
    explicit OutputBuffer(int fd, std::size_t chunk = std::size_t(1) << 20);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void line(std::string_view text) {
        if (filling_.size() + text.size() + 1 > chunk_) {
            handOver();
            if (text.size() >= chunk_) {
                writeLong(text);
                return;
            }
        }
        filling_.append(text);
        filling_.push_back('\n');
    }
    // Writes everything and waits for it; false when a write failed (a closed pipe, a full
    // disk).
    bool flush();
    // The errno of the write that failed, 0 while none has.
    int error();

private:
    void handOver();
    void waitUntilWritten(std::unique_lock<std::mutex>& lock);
    // A line longer than a chunk, written as it lies once the chunks before it are out.
    void writeLong(std::string_view text);
    void writeAll(std::string_view bytes);
    void writeChunks();

    const int fd_;
    const std::size_t chunk_;
    std::string filling_;
    std::string writing_;  // the chunk the writer has, while `full_`
    std::mutex mutex_;
    std::condition_variable changed_;
    bool full_ = false;
    bool done_ = false;
    int error_ = 0;
    std::thread writer_;
};

}  // namespace zelkor
