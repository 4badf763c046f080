#pragma once

#include <string>
#include <string_view>

namespace zelkor {

// Collects output lines in one large buffer and writes it to a file descriptor in big chunks,
// never a line at a time. A pipe it writes to is widened to hold a chunk.
class OutputBuffer {
public:
    explicit OutputBuffer(int fd, std::size_t chunk = std::size_t(1) << 20);
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void line(std::string_view text) {
        if (buffer_.size() + text.size() + 1 > chunk_)
            flush();
        buffer_.append(text);
        buffer_.push_back('\n');
    }
    // False when a write failed (a closed pipe, a full disk).
    bool flush();

private:
    int fd_;
    std::size_t chunk_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace zelkor
