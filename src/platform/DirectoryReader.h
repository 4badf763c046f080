#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace zelkor {

// The listing primitives of the tree walk. A directory is opened relative to its open parent,
// so no path length limit applies; a symbolic link is never followed and a walk never enters
// another mounted file system. One reader per thread: it owns the entry buffer.
class DirectoryReader {
public:
    DirectoryReader();
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // An open directory of a walk, and the file system the walk stays on.
    struct Opened {
        int fd = -1;
        std::uint64_t device = 0;
    };

    // Opens the root of a walk (a native path); fd -1 when it cannot be opened.
    static Opened openRoot(const char* nativePath);
    // Opens the subdirectory `name` of `parent`; -1 when it cannot be opened, is a symbolic
    // link, or is the mount point of another file system.
    static int openSubdirectory(int parent, const char* name, std::uint64_t device);
    // Opens the directory at the relative path `path` below `anchor`, through no symbolic link
    // and no other mount, when it is still the directory `inode`; -1 otherwise, and where the
    // kernel cannot promise that.
    static int openBeneath(int anchor, const char* path, std::uint64_t device, std::uint64_t inode);
    // Opens the directory at the relative path `path` below `anchor`, through no symbolic link
    // and no other mount; -1 when it cannot. The path must be shorter than PATH_MAX.
    static int openPath(int anchor, const char* path, std::uint64_t device);
    static void close(int fd);
    // The inode of an open directory (0 when it cannot be told).
    static std::uint64_t inodeOf(int fd);
    // Opens the directory `levels` above `fd` through "..", but only when it is still the
    // directory `inode` of the file system `device`; -1 otherwise (the tree changed meanwhile).
    static int openAncestor(int fd, std::size_t levels, std::uint64_t device, std::uint64_t inode);
    // The device and inode of the directory at a native path, the symbolic links in it followed;
    // {0, 0} when it names no directory.
    static std::pair<std::uint64_t, std::uint64_t> identify(const char* nativePath);
    // How many files this process may hold open at once.
    static std::size_t openFileLimit();

    // What tells whether a directory's entries changed since it was last listed: any entry
    // made, removed or renamed in it, and a change of its mode, give it a new change time.
    struct Stamp {
        std::uint64_t device = 0;
        std::uint64_t mount = 0;  // 0 where the kernel cannot tell
        std::uint64_t inode = 0;
        std::int64_t changedNs = 0;
        std::uint32_t links = 0;
        bool directory = false;
    };
    // Of an open directory; false when it cannot be told.
    static bool stampOf(int fd, Stamp& stamp);
    // Of the entry `name` of `parent`, without following a symbolic link or triggering an
    // automount (a mount point gives the mounted file system's root); false when it cannot.
    static bool stampOf(int parent, const char* name, Stamp& stamp);
    // Opens the directory at the relative path `path` below `anchor` only as a place to look
    // up names from, through no symbolic link and no other mount, and tells its stamp; -1 when
    // it cannot, and where the kernel cannot promise that.
    static int openLookupAnchor(int anchor, const char* path, Stamp& stamp);
    // The mount of an open directory; 0 where the kernel cannot tell.
    static std::uint64_t mountOf(int fd);

    // Calls onDirectory(context, name, length, inode) for each visible subdirectory of `fd`
    // (hidden: a name that begins with "."), in the order the file system lists them. The name
    // is NUL-terminated and valid only during the call. A failure part-way keeps what was read,
    // and gives false.
    using DirectorySink = void (*)(void* context, const char* name, std::size_t length,
                                   std::uint64_t inode);
    bool readSubdirectories(int fd, DirectorySink onDirectory, void* context);
    // The directories read next lie on the file system `device` of the open directory `fd`.
    void readsOn(int fd, std::uint64_t device);
    // Whether a directory there with a stamp of 2 links has no subdirectory: its own entry and
    // its "." are all, each subdirectory's ".." would be one more.
    bool linksCountSubdirectories() const { return linksCountSubdirectories_; }

private:
    std::unique_ptr<char[]> buffer_;
    std::uint64_t device_ = 0;
    // The file system gives as many entries as fit at each read: one that left room for the
    // longest entry has reached the end.
    bool fillsEachRead_ = false;
    bool linksCountSubdirectories_ = false;
};

}  // namespace zelkor
