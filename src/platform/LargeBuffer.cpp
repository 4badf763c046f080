/*
 * Holds a buffer's memory as page mappings of its own, resized through mremap instead of being
 * copied through the heap. capacity_ is the size asked for, mapped_ the page-rounded length that
 * mremap and munmap need, so both change together with data_. A move hands over all three and
 * leaves the source empty, which keeps a mapping from being released twice.
 */
#include "platform/LargeBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace zelkor {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t pageRounded(std::size_t bytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 1 gives 4096, 4096 stays as it is and 4097 gives 8192.
    return (bytes + page - 1) / page * page;
}

void adviseHugePages(void* data, std::size_t bytes) {
    if (bytes >= kHugePage)
        madvise(data, bytes, MADV_HUGEPAGE);
}

}  // namespace

void preferHugePages(void* data, std::size_t bytes) {
    const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // The block's ends may share pages with other heap data, so the range shrinks to the whole
    // pages inside it: with 4096-byte pages, 5000 bytes at address 4000 leave only 4096 to 8192.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
    if (end > begin)
        adviseHugePages(reinterpret_cast<void*>(begin), end - begin);
}

LargeBuffer::LargeBuffer(std::size_t capacity) {
    reallocate(capacity);
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

LargeBuffer::~LargeBuffer() {
    release();
}

void LargeBuffer::release() {
    if (data_)
        munmap(data_, mapped_);
    data_ = nullptr;
    capacity_ = mapped_ = 0;
}

void LargeBuffer::reallocate(std::size_t capacity) {
    if (capacity == 0) {
        release();
        return;
    }
    const std::size_t bytes = pageRounded(capacity);
    void* fresh;
    if (data_)
        fresh = mremap(data_, mapped_, bytes, MREMAP_MAYMOVE);
    else
        fresh = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The members are still unchanged here, so a failed resize throws with the old mapping and its
    // bytes intact.
    if (fresh == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<char*>(fresh);
    capacity_ = capacity;
    mapped_ = bytes;
    adviseHugePages(data_, mapped_);
}

LargeBuffer LargeBuffer::mapForReading(int fd, std::size_t size, std::size_t padding) {
    // Zero pages first, the file over their start: the padding then reads as zeros even where
    // it lies beyond the file's last page.
    LargeBuffer buffer;
    const std::size_t bytes = pageRounded(size + padding);
    void* area = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    buffer.data_ = static_cast<char*>(area);
    buffer.capacity_ = size + padding;
    buffer.mapped_ = bytes;
    // MAP_FIXED replaces the zero pages at the start of the area. An empty file skips this,
    // because mmap refuses a length of zero. If it fails, the buffer already owns the area and its
    // destructor unmaps it.
    if (size > 0 && mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0) == MAP_FAILED)
        throw std::bad_alloc();
    return buffer;
}

void LargeBuffer::prefault(std::size_t from, std::size_t to) const {
#ifdef MADV_POPULATE_READ
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start, so the range may begin before `from`. Its result can be
    // ignored: a page not mapped here is faulted in when first read.
    const std::size_t begin = from / page * page;
    if (to > begin)
        madvise(data_ + begin, std::min(to, capacity_) - begin, MADV_POPULATE_READ);
#else
    (void)from, (void)to;
#endif
}

}  // namespace zelkor
