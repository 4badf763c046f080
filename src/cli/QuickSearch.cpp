/*
 * Answers a search from the mapped data file and ends the process, or returns before any result is
 * written so that the full program can start afresh. The drive map, the data file's name and the
 * caches are looked up first, and each lookup gives up where the work needs more than this quick
 * path does. The search is first tried in place on the mapped bytes; if that yields no list, every
 * line is indexed, the terms are matched and the hits sorted. Printing comes last, and from there
 * on the process ends here.
 */
#include "cli/QuickSearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "database/BlockIndex.h"
#include "database/CaseFold.h"
#include "database/DataFileLines.h"
#include "database/InPlaceSearch.h"
#include "database/PathParts.h"
#include "database/RankCacheFile.h"
#include "platform/DriveMapUpdate.h"
#include "platform/ImmediateExit.h"
#include "platform/OutputBuffer.h"
#include "platform/ProfileLines.h"
#include "platform/ProgramPlaces.h"
#include "platform/StandardOutput.h"
#include "platform/Utf8.h"

namespace zelkor {

namespace {

// As TextBoxControl holds a setting: at most 127 UTF-16 units.
constexpr std::size_t kLongestSetting = 127;

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Counts each byte that begins a character, and a second time for lead bytes from 0xF0 on, whose
// characters take a surrogate pair. A one-byte, a two-byte and a four-byte character give 1 + 1 +
// 2 = 4 units. The text should be checked as UTF-8 first.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++units;
        if (c >= 0xF0)
            ++units;
    }
    return units;
}

// The drive map as LinuxDrives reads it, when it is up to date and every name and root in it
// reads alike without Qt.
struct Drives {
    DriveMapLetters letters;
    DriveTable present{};
};

std::optional<Drives> driveMap(const std::string& programFolder) {
    const PlainProfile map(programFolder + "/drives.ini");
    if (!map.plain())
        return std::nullopt;
    Drives drives;
    // Fills one section's roots and returns false when a value is not UTF-8, which gives up the
    // whole map.
    const auto read = [&](std::string_view section, std::array<std::string, 26>& roots) {
        for (const ProfileEntry& entry : map.entries(section)) {
            // Keys that are not a single drive letter get -1 and are passed over; for a letter
            // with several entries the first non-empty root stays.
            const int i = entry.key.size() == 1 ? driveLetterIndex(entry.key[0]) : -1;
            if (i < 0 || !roots[i].empty())
                continue;
            if (!isUtf8(entry.value))
                return false;
            roots[i] = std::string(entry.value);
        }
        return true;
    };
    if (!read("Drives", drives.letters.roots) || !read("Mounts", drives.letters.mountRoots))
        return std::nullopt;
    // The mounts are read once, so that the check of the map and the list of present drives rest
    // on the same state.
    const std::vector<MountEntry> mounts = parseMountLines(readMountLines());
    if (!updateDriveMap(drives.letters, mounts).empty())
        return std::nullopt;
    drives.present =
        driveTableOf(driveStringOf(presentDriveLetters(drives.letters, mounts, isFolder)));
    return drives;
}

// The data file as CliSession names it: --data, else the settings file's, else dir.dat in the
// data folder; nothing where that takes a step of its own (see settledDataFile()). The data
// folder is made even for --data.
std::optional<std::string> dataFileOf(const QuickSearch& search, const std::string& programFolder) {
    const std::optional<std::string> dataFolder = existingDataFolder();
    if (!dataFolder)
        return std::nullopt;
    if (search.dataFile)
        return search.dataFile;
    const std::string defaultFile = *dataFolder + "/dir.dat";
    const PlainProfile settings(programFolder + "/Zelkor!.ini");
    if (!settings.plain())
        return std::nullopt;
    std::string named = defaultFile;
    if (const auto value = settings.value("Config", "DataFile")) {
        // A longer setting would not be held whole by the settings form, so the name used here
        // could differ from the full program's.
        if (!isUtf8(*value) || utf16Length(*value) > kLongestSetting)
            return std::nullopt;
        named = std::string(*value);
    }
    if (named.empty())
        return std::nullopt;
    // Only these two names can involve the old place; any other name is returned without looking
    // there.
    const std::string former = programFolder + "/dir.dat";
    if (named != former && named != defaultFile)
        return named;
    // A data file at its old place is moved, and the ranks of old removed.
    if (exists(former))
        return std::nullopt;
    // lstat looks at the entry itself, so a symbolic link whose target is gone counts as present
    // too.
    struct stat info {};
    if (::lstat((former + ".ranks").c_str(), &info) == 0)
        return std::nullopt;
    return defaultFile;
}

// The cache of the data file of a kind (".ranks", ".blocks"), as cacheFileOf() names it.
std::optional<std::string> cacheOf(const std::string& dataFile, const char* suffix) {
    const std::optional<std::string> cacheFolder = existingCacheFolder();
    const std::optional<std::string> absolute = plainAbsolutePath(dataFile);
    if (!cacheFolder || !absolute)
        return std::nullopt;
    // The cache name joins the bare file name, a tag made from the absolute path and the suffix:
    // /home/me/dir.dat gives dir.dat, the tag and .ranks. The tag is there to tell files of the
    // same name in different folders apart.
    const std::size_t slash = dataFile.rfind('/');
    const std::string fileName = slash == std::string::npos ? dataFile : dataFile.substr(slash + 1);
    return *cacheFolder + '/' + fileName + cacheNameTag(*absolute) + suffix;
}

}  // namespace

// A return means "not served". Each one stands before the output, since the full program repeats
// the search from the start and would print the hits a second time.
void serveQuickly(const QuickSearch& search) {
    const std::optional<std::string> programFolder = existingProgramFolder();
    if (!programFolder)
        return;
    const std::optional<Drives> drives = driveMap(*programFolder);
    if (!drives)
        return;
    const std::optional<std::string> dataFile = dataFileOf(search, *programFolder);
    if (!dataFile || !isFile(*dataFile))
        return;
    std::optional<MappedDataFile> mapped;
    if (mapDataFile(*dataFile, mapped) || !mapped)
        return;
    // A large file's block index is made by the full program, and used here once it is.
    BlockIndex index;
    // A smaller file is searched without an index; for a larger one a missing or unusable index
    // ends the quick path.
    const bool indexed = mapped->size() >= kBlockIndexWorthBytes;
    if (indexed) {
        const std::optional<std::string> cache = cacheOf(*dataFile, ".blocks");
        if (!cache || !index.open(*cache, *mapped))
            return;
    }

    // The terms are views into the search string, which outlives them; folding makes copies of its
    // own.
    std::vector<std::string_view> terms;
    SplitTerms(search.searchString, terms);
    std::vector<std::string> folded;
    for (std::string_view term : terms) folded.push_back(caseFolded(term));
    std::vector<std::uint32_t> hits;
    std::shared_ptr<const PathList> list = searchMappedFile(
        *mapped, folded, search.mode, drives->present, hits, indexed ? &index : nullptr);
    if (!list) {
        // The stamp is taken now because the mapping is moved into the list two steps below.
        DataFileStamp stamp = mapped->stamp();
        auto all = std::make_shared<PathList>();
        if (!indexMappedLines(std::move(*mapped), *all))
            return;
        for (const std::string& term : folded)
            matchTerm(*all, term, search.mode, drives->present, hits);
        // Few hits are sorted by comparing their paths. From kHitsWorthRanks on the cached ranks
        // are used, and without them the full program takes over.
        if (hits.size() >= kHitsWorthRanks) {
            // The checksum is computed only on this branch, and has to be in the stamp before the
            // cache is read against it.
            stamp.checksum = mappedChecksum(*all);
            const std::optional<std::string> cache = cacheOf(*dataFile, ".ranks");
            const std::optional<PathRanks> ranks =
                cache ? readRankCacheFile(*cache, stamp, all->size()) : std::nullopt;
            if (!ranks)
                return;
            sortByRank(hits, *ranks);
        } else {
            sortByPath(hits, *all);
        }
        list = std::move(all);
    }

    ImmediateExit process;
    // No hits is an answer of its own, with status 1, and not a reason to hand over.
    if (hits.empty()) {
        std::fputs("Not found\n", stderr);
        process.endProcess(1);
    }
    OutputBuffer out(STDOUT_FILENO);
    for (const std::uint32_t hit : hits) {
        const std::string_view path = list->path(hit);
        // The letter is -1 for a path that does not begin like "c:", and the test below checks
        // that before it indexes the roots. Such a path, or one whose drive has no root, is
        // printed as it stands even with --native.
        const int letter = path.size() >= 2 && path[1] == ':' ? driveLetterIndex(path[0]) : -1;
        if (!search.native || letter < 0 || drives->letters.roots[letter].empty()) {
            out.line(path);
            continue;
        }
        out.line(nativeBelowRoot(drives->letters.roots[letter], path));
    }
    // Part of the output may already be out, so a failed write ends the process with 2 instead of
    // returning.
    if (!out.flush()) {
        reportWriteError("zelkor-find", out.error());
        process.endProcess(2);
    }
    process.endProcess(0);
}

}  // namespace zelkor
