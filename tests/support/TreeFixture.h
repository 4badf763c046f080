#pragma once

#include <dirent.h>
#include <linux/capability.h>
#include <sys/stat.h>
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
    TreeFixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelkor-tree-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        root_ = pattern;
    }
    ~TreeFixture() {
        // Make every directory removable again, then remove the tree.
        std::error_code ignored;
        for (const std::string& dir : locked_) chmod(dir.c_str(), 0755);
        std::filesystem::remove_all(root_, ignored);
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
    void lock(const std::string& relative) {
        chmod(at(relative).c_str(), 0);
        locked_.push_back(at(relative));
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
