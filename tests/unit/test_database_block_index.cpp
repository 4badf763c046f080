// The block index of a data file: a search that scans only the blocks it names finds what a
// scan of the whole file finds, in every mode and for names whose folding changes their bytes;
// an index of another state of the file, or a damaged one, is refused.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PathListBuilder.h"
#include "database/BlockIndex.h"
#include "database/BlockIndexCache.h"
#include "database/CacheFile.h"
#include "database/CaseFold.h"
#include "database/DataFileLines.h"
#include "database/InPlaceSearch.h"
#include "platform/FileNames.h"
#include "platform/ProgramFolder.h"

using namespace zelkor;
using zelkor::test::pathsOf;

namespace {

const std::vector<std::string> kPieces = {
    "Stra\xc3\x9f"
    "e",
    "STRASSE",
    "\xe1\xba\x9e",
    "\xe2\x84\xaa"
    "elvin",
    "Kelvin",
    "\xc5\xbf"
    "ee",
    "SEE",
    "\xce\xa3\xce\xaf\xcf\x83\xcf\x85\xcf\x86\xce\xbf\xcf\x82",
    "\xcf\x83\xce\xb9",
    "\xc3\x84\xc3\x96",  // a term may begin inside a character that another follows
    "\xc8\xba"
    "x",
    "\xe2\xb1\xa5"
    "x",
    "\xc3\x9c"
    "ber",
    "\xc3\xbc"
    "BER",
    "xyl",
    "Phon",
    "\\",
    "\xff",
    "ab"};

std::string randomName(std::mt19937& random) {
    std::string name;
    for (int n = 1 + int(random() % 4); n > 0; --n) name += kPieces[random() % kPieces.size()];
    return name;
}

// Filler paths, with rare names of the pieces among them; the lines written as the writer does,
// but for the few of another form given.
std::string makeList(std::mt19937& random, std::size_t fillers, std::vector<std::string>& rare,
                     const std::vector<std::string>& otherForm) {
    std::string file;
    for (std::size_t i = 0; i < fillers; ++i) {
        file += "\"c:\\filler" + std::to_string(i % 97) + "\\n" + std::to_string(i) + "\"\r\n";
        if (random() % 5000 == 0) {
            rare.push_back("c:\\" + randomName(random) + (random() % 2 ? "\\" : "") +
                           randomName(random));
            file += "\"" + rare.back() + (random() % 2 ? "\"\r\n" : "\"\n");
        }
        if (i == fillers / 2)
            for (const std::string& line : otherForm) file += line;
    }
    return file;
}

void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<MappedDataFile> mapped(const std::string& name) {
    std::optional<MappedDataFile> file;
    EXPECT_EQ(mapDataFile(name, file), std::nullopt);
    EXPECT_TRUE(file);
    return file;
}

void writeIndex(const std::string& cache, const MappedDataFile& file) {
    const std::vector<char> body = buildBlockIndex(file);
    ASSERT_EQ(writeCacheFile(QString::fromStdString(cache), kBlockIndexKind, blockIndexStamp(file),
                             {std::span(body)}),
              std::nullopt);
}

// The terms of a search: pieces of the rare names in another case, and pieces alone.
std::vector<std::string> termsOf(std::mt19937& random, const std::vector<std::string>& rare) {
    std::vector<std::string> terms;
    for (const std::string& piece : kPieces) terms.push_back(piece);
    for (int i = 0; i < 60; ++i) {
        const std::string& name = rare[random() % rare.size()];
        const std::size_t from = random() % name.size();
        std::string term = name.substr(from, 3 + random() % 12);
        for (char& c : term)
            if (random() % 2)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        terms.push_back(term);
    }
    // Terms that begin inside a character: the matcher takes its bytes as they are.
    for (const std::string& name : rare)
        for (std::size_t at = 0; at < name.size(); ++at)
            if ((static_cast<unsigned char>(name[at]) & 0xC0) == 0x80)
                terms.push_back(name.substr(at, 3 + random() % 6));
    return terms;
}

TEST(BlockIndex, TheBlocksItNamesHoldEveryHitOfAWholeScan) {
    QTemporaryDir dir;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::mt19937 random(round);
        std::vector<std::string> rare;
        // Lines of another form, which the in-place search refuses where it looks at them.
        const std::vector<std::string> otherForm =
            round == 2 ? std::vector<std::string>{"c:\\unquoted\\xylophon\r\n", "\"c:\\a\"b\"\r\n"}
                       : std::vector<std::string>{};
        const std::string file = makeList(random, 120000, rare, otherForm);
        const std::string name = dir.filePath("dir.dat").toStdString();
        const std::string cache = dir.filePath("dir.dat.blocks").toStdString();
        writeFile(name, file);
        const std::optional<MappedDataFile> data = mapped(name);
        ASSERT_TRUE(data);
        writeIndex(cache, *data);
        BlockIndex index;
        ASSERT_TRUE(index.open(cache, *data));
        DriveTable drives{};
        drives['c'] = true;

        std::size_t narrowed = 0, searches = 0;
        for (const std::string& term : termsOf(random, rare)) {
            for (MatchMode mode : {MatchMode::Loose, MatchMode::Strict, MatchMode::Absolute}) {
                SCOPED_TRACE("term \"" + term + "\" mode " + std::to_string(int(mode)));
                const std::string folded = caseFolded(term);
                PathList whole, indexed;
                const bool scanned = searchInPlace(*data, folded, mode, drives, 1u << 30, whole);
                EXPECT_EQ(searchInPlace(*data, folded, mode, drives, 1u << 30, indexed, &index),
                          scanned);
                if (scanned) {
                    EXPECT_EQ(pathsOf(indexed), pathsOf(whole));
                }
                narrowed += index.candidates(folded).has_value();
                ++searches;
            }
        }
        // Many terms are rare: the index spares the scan of most of the file for them.
        EXPECT_GT(narrowed, searches / 3) << narrowed << " of " << searches;
    }
}

TEST(BlockIndex, IsRefusedForAnotherStateOfTheFileOrWhenDamaged) {
    QTemporaryDir dir;
    std::mt19937 random(7);
    std::vector<std::string> rare;
    const std::string file = makeList(random, 200000, rare, {});
    ASSERT_GE(file.size(), kBlockIndexWorthBytes);
    const QString dataFile = dir.filePath("dir.dat");
    const std::string name = nativeName(dataFile);
    const std::string cache = nativeName(cacheFileOf(dataFile, u".blocks"));
    const auto opens = [&] {
        const std::optional<MappedDataFile> data = mapped(name);
        BlockIndex index;
        return data && index.open(cache, *data);
    };
    const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    const auto keptAfterAWhile = [&] {
        settle();
        keepBlockIndex(dataFile);
        return opens();
    };

    // Made only for a file that changed clearly before: a change while it is built must show.
    const auto written = std::chrono::steady_clock::now();
    writeFile(name, file);
    keepBlockIndex(dataFile);
    if (std::chrono::steady_clock::now() - written < std::chrono::milliseconds(15)) {
        EXPECT_FALSE(opens());
    }
    EXPECT_TRUE(keptAfterAWhile());

    // The same size and modification time, other bytes: the change time tells.
    struct stat before {};
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    std::string changed = file;
    changed[changed.size() / 2 + 5] ^= 1;
    writeFile(name, changed);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
    EXPECT_FALSE(opens());
    EXPECT_TRUE(keptAfterAWhile());

    // Another size.
    writeFile(name, changed + "\"c:\\more\"\r\n");
    EXPECT_FALSE(opens());
    EXPECT_TRUE(keptAfterAWhile());

    // Damage: a byte of the frame, the head or the blocks' table refuses the index; a byte of
    // a row refuses the rows of a search that reads it, and changes no other search.
    const std::optional<MappedDataFile> data = mapped(name);
    ASSERT_TRUE(data);
    std::vector<std::string> terms = termsOf(random, rare);
    std::vector<std::optional<std::vector<ByteRange>>> sound;
    {
        BlockIndex index;
        ASSERT_TRUE(index.open(cache, *data));
        for (const std::string& term : terms) sound.push_back(index.candidates(caseFolded(term)));
    }
    struct stat info {};
    ASSERT_EQ(::stat(cache.c_str(), &info), 0);
    const int fd = ::open(cache.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    BlockIndexHead head{};
    ASSERT_EQ(::pread(fd, &head, sizeof head, sizeof(CacheFileHeader)), off_t(sizeof head));
    // Up to the rows: the frame, the head, the blocks' table and its checksum.
    const std::size_t headEnd =
        sizeof(CacheFileHeader) + sizeof(BlockIndexHead) + (head.blocks + 1) * 8 + 8;
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < headEnd; at += 1 + random() % 61) offsets.push_back(at);
    for (int i = 0; i < 200; ++i) offsets.push_back(headEnd + random() % (info.st_size - headEnd));
    for (const std::size_t at : offsets) {
        char byte = 0;
        ASSERT_EQ(::pread(fd, &byte, 1, off_t(at)), 1);
        const char damaged = static_cast<char>(byte ^ (1 << (random() % 8)));
        ASSERT_EQ(::pwrite(fd, &damaged, 1, off_t(at)), 1);
        BlockIndex index;
        const bool opened = index.open(cache, *data);
        // The frame's checksum of the whole body is not read: the rows carry their own.
        const std::size_t bodySum = offsetof(CacheFileHeader, bodyChecksum);
        if (at < headEnd && (at < bodySum || at >= bodySum + 8)) {
            EXPECT_FALSE(opened) << "at " << at;
        }
        for (std::size_t t = 0; opened && t < terms.size(); ++t) {
            const auto found = index.candidates(caseFolded(terms[t]));
            if (found && sound[t]) {
                ASSERT_EQ(found->size(), sound[t]->size()) << "at " << at;
                for (std::size_t r = 0; r < found->size(); ++r)
                    EXPECT_TRUE((*found)[r].begin == (*sound[t])[r].begin &&
                                (*found)[r].end == (*sound[t])[r].end);
            }
            EXPECT_FALSE(found && !sound[t]) << "at " << at;
        }
        ASSERT_EQ(::pwrite(fd, &byte, 1, off_t(at)), 1);
    }
    // Every row cleared: no search takes its rows.
    const std::vector<char> zeros(info.st_size - headEnd, 0);
    ASSERT_EQ(::pwrite(fd, zeros.data(), zeros.size(), off_t(headEnd)), off_t(zeros.size()));
    ::close(fd);
    BlockIndex index;
    ASSERT_TRUE(index.open(cache, *data));
    for (const std::string& term : terms) EXPECT_FALSE(index.candidates(caseFolded(term)));
}

}  // namespace
