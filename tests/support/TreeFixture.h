#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zelkor::test {

// A directory tree in a fresh temporary folder, removed with the fixture.
class TreeFixture {
public:
    // inMemory: in /dev/shm where that is a tmpfs, for trees of many directories, which
    // disk file systems make and remove slowly.
    explicit TreeFixture(bool inMemory = false) {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        struct statfs fs {};
        if (inMemory && statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC &&
            access("/dev/shm", W_OK) == 0)
            base = "/dev/shm";
        std::string pattern = base / "zelkor-tree-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
    }
    ~TreeFixture() {
        // Make every directory removable again, then remove the tree.
        for (const std::string& dir : locked_) chmod(dir.c_str(), 0755);
        removeTree(root_);
    }

    const std::string& root() const { return root_; }
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    void dir(const std::string& relative) { std::filesystem::create_directories(at(relative)); }
    void file(const std::string& relative) {
        std::filesystem::create_directories(std::filesystem::path(at(relative)).parent_path());
        FILE* f = fopen(at(relative).c_str(), "w");
        if (f)
            fclose(f);
    }
    void link(const std::string& target, const std::string& relative) {
        if (symlink(target.c_str(), at(relative).c_str()) != 0)
            std::abort();
    }
    void lock(const std::string& relative) { setMode(relative, 0); }
    void setMode(const std::string& relative, mode_t mode) {
        chmod(at(relative).c_str(), mode);
        locked_.push_back(at(relative));
    }

    // `levels` directories named `name`, each inside the one before, below `relative`: deeper
    // than any path the system takes whole, so made one level at a time.
    void chain(const std::string& relative, int levels, const std::string& name = "d") {
        dir(relative);
        int fd = open(at(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < levels && fd >= 0; ++level) {
            mkdirat(fd, name.c_str(), 0755);
            int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            close(fd);
            fd = next;
        }
        if (fd < 0)
            std::abort();
        close(fd);
    }
    // `count` directories side by side in `relative`, named by number.
    void wide(const std::string& relative, int count) {
        dir(relative);
        int fd = open(at(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < count; ++i) mkdirat(fd, std::to_string(i).c_str(), 0755);
        close(fd);
    }

    // Removes a tree of any depth, holding one descriptor at a time.
    static void removeTree(const std::string& path) {
        int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            unlink(path.c_str());
            return;
        }
        std::vector<std::string> names;  // of the directories entered below `path`
        for (;;) {
            std::string nonEmpty;
            if (DIR* d = fdopendir(dup(fd))) {
                while (dirent* e = readdir(d)) {
                    std::string name = e->d_name;
                    if (name == "." || name == "..")
                        continue;
                    if (unlinkat(fd, name.c_str(), 0) == 0 ||
                        unlinkat(fd, name.c_str(), AT_REMOVEDIR) == 0)
                        continue;
                    if (nonEmpty.empty())
                        nonEmpty = name;
                }
                closedir(d);
            }
            int next = nonEmpty.empty()
                           ? -1
                           : openat(fd, nonEmpty.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
            if (next >= 0) {
                close(fd);
                fd = next;
                names.push_back(nonEmpty);
                continue;
            }
            // Something it can neither remove nor enter: leave the rest.
            if (!nonEmpty.empty() || names.empty())
                break;
            // Up again: this one is empty now.
            next = openat(fd, "..", O_RDONLY | O_DIRECTORY);
            close(fd);
            fd = next;
            if (fd < 0)
                return;
            unlinkat(fd, names.back().c_str(), AT_REMOVEDIR);
            names.pop_back();
        }
        close(fd);
        rmdir(path.c_str());
    }

private:
    std::string root_;
    std::vector<std::string> locked_;
};

// A reference walk of the same rules over readdir and lstat: the directories below `native`
// in pre-order, each level in readdir order, as `prefix` followed by names joined by '\'.
// Hidden names, names a data-file line cannot hold, links and other file systems are left out.
inline std::vector<std::string> readdirPreorder(const std::string& native,
                                                const std::string& prefix) {
    std::vector<std::string> out;
    struct stat rootStat;
    if (lstat(native.c_str(), &rootStat) != 0)
        return out;
    std::function<void(const std::string&, const std::string&)> walk =
        [&](const std::string& dir, const std::string& shown) {
            DIR* d = opendir(dir.c_str());
            if (!d)
                return;
            std::vector<std::string> names;
            while (dirent* e = readdir(d)) {
                std::string name = e->d_name;
                if (name[0] == '.' || name.find_first_of("\"\\\r\n") != std::string::npos)
                    continue;
                struct stat st;
                if (lstat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    names.push_back(name);
            }
            closedir(d);
            for (const std::string& name : names) {
                out.push_back(shown + name);
                struct stat st;
                if (lstat((dir + "/" + name).c_str(), &st) == 0 && st.st_dev == rootStat.st_dev)
                    walk(dir + "/" + name, shown + name + "\\");
            }
        };
    walk(native, prefix);
    return out;
}

// Takes away, for its lifetime, the capabilities that let root read any directory, so that a
// directory without permissions is unreadable even to root. Threads started meanwhile inherit
// it. active() is false when that is not possible.
class WithoutReadOverride {
public:
    WithoutReadOverride() {
        if (geteuid() != 0) {
            active_ = true;
            return;
        }
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        reduced[0].effective &= ~mask;
        active_ = syscall(SYS_capset, &header_, reduced) == 0;
        dropped_ = active_;
    }
    ~WithoutReadOverride() {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
    bool dropped_ = false;
};

}  // namespace zelkor::test
