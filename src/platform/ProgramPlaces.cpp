/*
 * Finds the program's folders and cache names with system calls alone, to agree with the Qt
 * functions of ProgramFolder. Where agreement is not certain, the functions return nothing instead
 * of a guess. Both a HOME folder and a data file's path must pass isPlainAbsolute(), which accepts
 * only what cleaning would leave alone.
 */
#include "platform/ProgramPlaces.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Sha256.h"
#include "platform/Utf8.h"

namespace zelkor {

namespace {

// Absolute, UTF-8, and free of every part that cleaning drops.
bool isPlainAbsolute(std::string_view path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/' || !isUtf8(path))
        return false;
    // Checks the parts between slashes. In "/a//b" the part from 1 to 2 is "a", and the next
    // starts and ends at 3, so it is empty and the path is refused.
    for (std::size_t at = 1; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..")
            return false;
        at = end + 1;
    }
    return true;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> existingXdgFolder(const char* variable, std::string_view underHome) {
    const char* set = std::getenv(variable);
    std::string base = set ? set : "";
    if (!isUtf8(base) || base.starts_with(':'))
        return std::nullopt;
    // An unset, empty or relative variable falls back to HOME. Only HOME has to be plain, since
    // QDir::homePath() cleans it, while xdgFolder() uses an absolute variable as it stands.
    if (!base.starts_with('/')) {
        const char* home = std::getenv("HOME");
        if (!home || !isPlainAbsolute(home))
            return std::nullopt;
        base = std::string(home) + '/' + std::string(underHome);
    }
    std::string folder = base + "/zelkor";
    if (!isFolder(folder))
        return std::nullopt;
    return folder;
}

}  // namespace

std::optional<std::string> existingProgramFolder() {
    return existingXdgFolder("XDG_CONFIG_HOME", ".config");
}

std::optional<std::string> existingDataFolder() {
    return existingXdgFolder("XDG_DATA_HOME", ".local/share");
}

std::optional<std::string> existingCacheFolder() {
    return existingXdgFolder("XDG_CACHE_HOME", ".cache");
}

std::optional<std::string> plainAbsolutePath(const std::string& path) {
    if (path.empty())
        return std::nullopt;
    std::string absolute = path;
    if (path.front() != '/') {
        std::vector<char> folder(4096);
        // Fails when the current folder is gone or its path does not fit the buffer; the caller
        // then gets nothing.
        if (!::getcwd(folder.data(), folder.size()))
            return std::nullopt;
        const std::string current = folder.data();
        // In the root folder the current path already ends in "/", and a second one would make
        // isPlainAbsolute() refuse the result.
        absolute = current + (current.ends_with('/') ? "" : "/") + path;
    }
    if (!isPlainAbsolute(absolute))
        return std::nullopt;
    return absolute;
}

std::string cacheNameTag(std::string_view cleanAbsolutePath) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto digest = sha256(cleanAbsolutePath);
    std::string tag = "-";
    // Each byte gives its high four bits, then its low four: 0xA7 becomes "a7". The tag is 17
    // characters long with the "-".
    for (int i = 0; i < 8; ++i) {
        tag += kHex[digest[i] >> 4];
        tag += kHex[digest[i] & 15];
    }
    return tag;
}

}  // namespace zelkor
