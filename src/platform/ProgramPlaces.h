#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelkor {

// The folders and names of ProgramFolder.h worked out without Qt, in the system's bytes, for a
// process that must start fast. Nothing is made: a folder is given only when it exists, and
// nothing either where Qt could answer otherwise (a variable that is no UTF-8, a HOME that
// QDir would clean, a resource path); that process then leaves its work to one that uses Qt.
std::optional<std::string> existingProgramFolder();
std::optional<std::string> existingDataFolder();
std::optional<std::string> existingCacheFolder();

// A path as QDir::cleanPath(QFileInfo::absoluteFilePath()) gives it, when cleaning would
// change nothing: nothing for a path with "." or ".." parts, doubled or trailing slashes.
std::optional<std::string> plainAbsolutePath(const std::string& path);

// What a cache file's name carries of the data file's clean absolute path, so that the caches
// of two data files of the same name never meet: "-" and the first 8 bytes of its SHA-256, in
// hexadecimal.
std::string cacheNameTag(std::string_view cleanAbsolutePath);

}  // namespace zelkor
