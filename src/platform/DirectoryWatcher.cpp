/*
 * Turns inotify events on directories into the callbacks its owner supplied. The constructor hooks
 * a non-blocking descriptor to the thread's event loop, and readEvents drains it, sorting records
 * into changed, ended and lost. The set of held watches ties this to add and remove: it tells a
 * watch that ended by itself from one that was removed on request.
 */
#include "platform/DirectoryWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

namespace zelkor {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::uint32_t kWatchMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                     IN_ATTRIB | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

}  // namespace

DirectoryWatcher::DirectoryWatcher(DirectoryWatcherEvents events)
    : events_(std::move(events)),
      fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      buffer_(new char[kBufferSize]) {
    if (fd_ < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

DirectoryWatcher::~DirectoryWatcher() {
    // The notifier goes first, since it must not outlive the descriptor it listens on.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);  // releases every watch at once
}

int DirectoryWatcher::add(const QByteArray& nativePath) {
    if (fd_ < 0)
        return -1;
    const int watch = inotify_add_watch(fd_, nativePath.constData(), kWatchMask);
    if (watch >= 0)
        watches_.insert(watch);
    return watch;
}

void DirectoryWatcher::remove(int watch) {
    // Forgotten before the kernel is told, so the IN_IGNORED that follows is not reported as
    // ended.
    if (watches_.erase(watch) != 0)
        inotify_rm_watch(fd_, watch);
}

void DirectoryWatcher::readEvents() {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.get(), kBufferSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer_.get() + at, sizeof event);
            // The name is padded with NULs up to event.len, so src with a len of 16 moves at by 32
            // bytes, yet strlen gives 3.
            const char* name = buffer_.get() + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                if (events_.lost)
                    events_.lost();
                continue;
            }
            if (event.mask & IN_IGNORED) {
                // Also the answer to a remove, which has forgotten the watch already.
                if (watches_.erase(event.wd) != 0 && events_.ended)
                    events_.ended(event.wd);
                continue;
            }
            // An event on the watched directory itself carries no name and is dropped here.
            if (!(event.mask & IN_ISDIR) || event.len == 0 || !events_.changed)
                continue;
            // A rename within one directory comes as two events: Gone with the old name, Made with
            // the new one.
            const DirectoryChange::Kind kind =
                event.mask & (IN_CREATE | IN_MOVED_TO)     ? DirectoryChange::Made
                : event.mask & (IN_DELETE | IN_MOVED_FROM) ? DirectoryChange::Gone
                                                           : DirectoryChange::Changed;
            events_.changed({event.wd, kind, QByteArray(name, qsizetype(std::strlen(name)))});
        }
    }
}

std::size_t InotifyWatchService::maxUserWatches() {
    QFile file(QStringLiteral("/proc/sys/fs/inotify/max_user_watches"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool ok = false;
    const qulonglong limit = file.readAll().trimmed().toULongLong(&ok);
    return ok ? std::size_t(limit) : 0;
}

}  // namespace zelkor
