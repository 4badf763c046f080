#pragma once

#include <QByteArray>
#include <cstddef>
#include <functional>
#include <memory>

namespace zelkor {

// What a watched directory saw happen to one of its subdirectories.
struct DirectoryChange {
    enum Kind { Made, Gone, Changed };  // Made: made or moved in; Gone: removed or moved out
    int watch;
    Kind kind;
    QByteArray name;
};

struct DirectoryWatcherEvents {
    std::function<void(const DirectoryChange&)> changed;
    // The watch ended by itself: its directory was removed, or moved away.
    std::function<void(int watch)> ended;
    // Events were lost: anything may have changed.
    std::function<void()> lost;
};

// Watches on directories, for subdirectories made, removed, renamed or moved in or out, and
// their modes changed. Every watch goes with the object.
class DirectoryWatches {
public:
    virtual ~DirectoryWatches() = default;
    // Watches the directory at a native path (a symbolic link is not followed); the watch's
    // number, or -1 when it cannot be added. The same directory twice gives the same number.
    virtual int add(const QByteArray& nativePath) = 0;
    virtual void remove(int watch) = 0;
    // The watches held, as the system counts them.
    virtual std::size_t held() const = 0;
};

// Where directory watches come from; tests hand in one that never sees a change.
class DirectoryWatchService {
public:
    virtual ~DirectoryWatchService() = default;
    // Events arrive between two events of the calling thread.
    virtual std::unique_ptr<DirectoryWatches> watch(DirectoryWatcherEvents events) = 0;
    // The user's limit of watches for all programs together; 0 when it cannot be told.
    virtual std::size_t maxUserWatches() = 0;
};

}  // namespace zelkor
