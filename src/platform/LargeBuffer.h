#pragma once

#include <cstddef>

namespace zelkor {

// Asks for huge pages under the untouched memory [data, data + bytes) of a large heap block (a
// vector's reserved room, say), so that filling it faults once per 2 MiB instead of once per
// small page. Nothing where the system cannot, or for less than a huge page.
void preferHugePages(void* data, std::size_t bytes);

// A large block of anonymous memory for the directory list, in huge pages where the system
// allows them (each first touch of a small page costs a fault; of a huge page, one for 2 MiB).
// Grows in place where it can. Move-only; its bytes are not initialised.
class LargeBuffer {
public:
    LargeBuffer() = default;
    explicit LargeBuffer(std::size_t capacity);
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;
    ~LargeBuffer();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t capacity() const { return capacity_; }
    // Keeps the bytes that fit; throws std::bad_alloc when the memory is not there.
    void reallocate(std::size_t capacity);

    // The first `size` bytes of the open file `fd`, mapped for reading only, followed by
    // `padding` zero bytes; its bytes must never be written, and it must not be reallocated.
    // Throws std::bad_alloc when the mapping fails.
    static LargeBuffer mapForReading(int fd, std::size_t size, std::size_t padding);
    // Maps the pages of bytes [from, to) of such a buffer in one go, without a fault for each
    // (several threads may do it for their parts at once); nothing where the system cannot.
    void prefault(std::size_t from, std::size_t to) const;

private:
    void release();

    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t mapped_ = 0;
};

}  // namespace zelkor
