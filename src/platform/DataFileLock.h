#pragma once

#include <QString>

namespace zelkor {

// The lock that every writer of one data file holds from reading the old list to writing the
// new one, so that two rebuilds never write the file at the same time and the later one starts
// from what the earlier one wrote: an flock on a file beside it ("dir.dat.lock"), which the
// system lets go when its holder ends, however it ends. Where the lock file cannot be made the
// rebuild goes on without it, and writing the data file beside it will fail and say why.
class DataFileLock {
public:
    // Waits until the lock is ours.
    explicit DataFileLock(const QString& dataFile);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    bool held() const { return held_; }

    static QString lockFileOf(const QString& dataFile);

private:
    int fd_ = -1;
    bool held_ = false;
};

}  // namespace zelkor
