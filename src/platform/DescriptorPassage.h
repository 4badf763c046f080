#pragma once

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
    // Sends `fd` and closes it here; false, with `fd` still open here, when it cannot go now.
    bool send(int fd);
    // The descriptor sent first of those not yet received, in the calling thread's table; -1
    // when it cannot be received.
    int receive();
    // Gives the calling thread a table of its own, a copy of the process's, where the passage
    // carries descriptors; a thread that never calls it keeps sharing the process's table.
    void ownTable();

private:
    int ends_[2] = {-1, -1};
};

}  // namespace zelkor
