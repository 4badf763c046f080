#pragma once

#include <cstddef>
#include <span>

namespace zelkor {

// Hands open descriptors from thread to thread while each thread may keep a descriptor table of
// its own (see ownTable()): many threads opening and closing in one shared table mostly wait for
// its lock. Where no Unix socket can be made, the threads keep sharing the process's table and
// a descriptor passes as its number.
class DescriptorPassage {
public:
    DescriptorPassage();
    ~DescriptorPassage();
    DescriptorPassage(const DescriptorPassage&) = delete;
    DescriptorPassage& operator=(const DescriptorPassage&) = delete;

    // Whether descriptors travel through the passage; else a number is valid in every thread.
    bool carries() const { return ends_[0] >= 0; }
    // Sends `fd` with `size` bytes that tell what it is, and closes it here; false, with `fd`
    // still open here, when it cannot go now.
    bool send(int fd, const void* data, std::size_t size);
    // Takes one of the descriptors sent, in the calling thread's table, and fills `data` with
    // what came with it; false when nothing came. `fd` is -1 when the bytes came without it.
    bool receive(void* data, std::size_t size, int& fd);
    // Gives the calling thread a table of its own where the passage carries descriptors: the
    // standard streams, the passage's ends and `keep` (negatives ignored), no other of the
    // process's descriptors. A thread that never calls it keeps sharing the process's table.
    void ownTable(std::span<const int> keep = {});

private:
    int ends_[2] = {-1, -1};
};

}  // namespace zelkor
