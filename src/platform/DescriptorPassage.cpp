#include "platform/DescriptorPassage.h"

#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <vector>

namespace zelkor {

DescriptorPassage::DescriptorPassage() {
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends_) != 0)
        ends_[0] = ends_[1] = -1;
}

DescriptorPassage::~DescriptorPassage() {
    // Whatever is still on its way is closed with the socket.
    for (int end : ends_)
        if (end >= 0)
            ::close(end);
}

bool DescriptorPassage::send(int fd, const void* bytes, std::size_t size) {
    iovec data{const_cast<void*>(bytes), size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fd)] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof fd);
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    ssize_t sent;
    do {
        sent = ::sendmsg(ends_[0], &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    if (sent != ssize_t(size))
        return false;
    ::close(fd);
    return true;
}

bool DescriptorPassage::receive(void* bytes, std::size_t size, int& fd) {
    fd = -1;
    iovec data{bytes, size};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    do {
        got = ::recvmsg(ends_[1], &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(size))
        return false;
    const cmsghdr* header = CMSG_FIRSTHDR(&message);
    if (header && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len == CMSG_LEN(sizeof fd))
        std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return true;
}

void DescriptorPassage::ownTable(std::span<const int> keep) {
    // Refused in some sandboxes: the thread then keeps sharing, which is only slower.
    if (!carries() || ::unshare(CLONE_FILES) != 0)
        return;
    // The copies of the process's other descriptors would keep what they name open (a pipe's
    // end, a lock) for as long as the thread runs; only the passage's ends and those asked for
    // stay.
    std::vector<int> stay(keep.begin(), keep.end());
    stay.insert(stay.end(), std::begin(ends_), std::end(ends_));
    std::sort(stay.begin(), stay.end());
    unsigned from = 3;  // the standard streams stay too
    for (const int fd : stay) {
        if (fd < 0 || unsigned(fd) < from)
            continue;
        if (unsigned(fd) > from)
            ::close_range(from, unsigned(fd) - 1, 0);
        from = unsigned(fd) + 1;
    }
    ::close_range(from, ~0u, 0);
}

}  // namespace zelkor
