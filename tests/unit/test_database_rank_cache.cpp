/*
 * Checks the checksum that stamps a data file and the cache of path ranks tied to that stamp. The
 * checksum is built from blocks hashed one by one and then combined, and the file reader, a list
 * of parts and a stream must all arrive at that same value. A cache is written next to the data
 * file's name and read back with a stamp and a path count; a mismatch in either, or damaged or
 * contradictory tables, must yield no ranks at all.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/Checksum.h"
#include "database/DataFile.h"
#include "database/PathList.h"
#include "database/RankCache.h"

using namespace zelkor;

namespace {

// Opening with WriteOnly empties an existing file, so shorter bytes leave no old tail. The file
// closes when the function returns, which puts the bytes in place before a test reads them.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The stamp's checksum does not depend on how the read was cut into parts for the threads.
TEST(DataFileStamp, ChecksumOfTheBlocksInOrderAndEveryByteCounts) {
    QTemporaryDir dir;
    const QString name = dir.filePath("dir.dat");
    QByteArray bytes;
    // Runs at least 123 bytes past nine blocks, so the last block is a partial one.
    for (int i = 0; bytes.size() < 9 * int(Checksum::kBlock) + 123; ++i)
        bytes += "\"c:\\folder " + QByteArray::number(i) + "\"\r\n";
    write(name, bytes);

    std::vector<std::uint64_t> blocks;
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(Checksum::kBlock))
        blocks.push_back(Checksum::ofBlock(
            bytes.constData() + at,
            std::min<std::size_t>(Checksum::kBlock, std::size_t(bytes.size() - at))));
    PathList list;
    DataFileStamp stamp;
    ASSERT_FALSE(readDataFile(name, list, &stamp));
    EXPECT_EQ(stamp.size, std::uint64_t(bytes.size()));
    EXPECT_EQ(stamp.checksum, Checksum::combine(blocks));

    // The last four bytes are a digit, the quote, \r and \n, so this overwrites the digit before
    // them. The size stays the same and only the checksum can tell the two files apart.
    bytes[bytes.size() - 5] = 'X';
    write(name, bytes);
    PathList again;
    DataFileStamp changed;
    ASSERT_FALSE(readDataFile(name, again, &changed));
    EXPECT_NE(changed.checksum, stamp.checksum);
}

// However the bytes are cut into parts, blocks spanning two parts included, and whether the
// parts are given at once or one after the other.
TEST(Checksum, OfPartsIsTheChecksumOfTheirBytesInOrder) {
    std::string bytes(2 * Checksum::kBlock + 12345, '\0');
    // i * 131 alone repeats every 256 bytes; adding i >> 9 makes neighbouring 512-byte stretches
    // differ, so bytes taken from the wrong place are more likely to show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 131 + (i >> 9));
    std::vector<std::uint64_t> blocks;
    for (std::size_t at = 0; at < bytes.size(); at += Checksum::kBlock)
        blocks.push_back(
            Checksum::ofBlock(bytes.data() + at, std::min(Checksum::kBlock, bytes.size() - at)));
    const std::uint64_t whole = Checksum::combine(blocks);

    // Each number is the offset where a part ends. The repeated 3 makes an empty part, and the
    // part from kBlock - 1 to kBlock + 2 lies across a block border.
    const std::vector<std::vector<std::size_t>> cuts = {
        {}, {7}, {Checksum::kBlock}, {3, 3, Checksum::kBlock - 1, Checksum::kBlock + 2},
        {1, 33, 64, 95, 200, Checksum::kBlock + 31, 2 * Checksum::kBlock}};
    for (const auto& cut : cuts) {
        std::vector<std::span<const char>> parts;
        std::size_t from = 0;
        for (std::size_t to : cut) {
            parts.emplace_back(bytes.data() + from, to - from);
            from = to;
        }
        // What follows the last cut is a part too, so n cuts give n + 1 parts and no cut gives the
        // whole.
        parts.emplace_back(bytes.data() + from, bytes.size() - from);
        EXPECT_EQ(Checksum::ofParts(parts), whole) << parts.size() << " parts";
        Checksum::Stream stream;
        for (std::span<const char> part : parts) stream.add(part.data(), part.size());
        EXPECT_EQ(stream.total(), whole) << parts.size() << " parts, one after the other";
    }
    // No parts at all still have a checksum, the one of a stream to which nothing was added.
    EXPECT_NE(Checksum::ofParts({}), whole);
    EXPECT_EQ(Checksum::Stream().total(), Checksum::ofParts({}));
}

TEST(RankCache, UsedOnlyWhenWholeConsistentAndOfTheSameFile) {
    QTemporaryDir dir;
    const QString data = dir.filePath("dir.dat");
    // The data file itself is never created here: the cache is checked against the stamp passed
    // in.
    const DataFileStamp stamp{100, 12345, 0xabcdef};
    PathRanks ranks;
    // The tables are inverses: rankOf[0] is 2 and byRank[2] is 0.
    ranks.rankOf = {2, 0, 1};
    ranks.byRank = {1, 2, 0};
    ASSERT_FALSE(writeRankCache(data, stamp, ranks));
    const auto back = readRankCache(data, stamp, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rankOf, ranks.rankOf);
    EXPECT_EQ(back->byRank, ranks.byRank);

    // Each of the three stamps is off by one in a single field; the fourth call has the right
    // stamp but a list of four paths.
    EXPECT_FALSE(readRankCache(data, {101, 12345, 0xabcdef}, 3));
    EXPECT_FALSE(readRankCache(data, {100, 12346, 0xabcdef}, 3));
    EXPECT_FALSE(readRankCache(data, {100, 12345, 0xabcdee}, 3));
    EXPECT_FALSE(readRankCache(data, stamp, 4));

    QFile file(rankCacheName(data));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray whole = file.readAll();
    struct Damage {
        const char* what;
        QByteArray bytes;
    } damages[] = {
        {"cut short", whole.left(whole.size() - 4)},
        {"an index beyond the list",
         [&] {
             QByteArray b = whole;
             // The file ends with rankOf and then byRank, six numbers of 4 bytes, so 24 from the
             // end is the low byte of rankOf[0].
             b[b.size() - 24] = '\x09';  // rankOf[0] = 9
             return b;
         }()},
        {"two paths at one place",
         [&] {
             QByteArray b = whole;
             b[b.size() - 24] = '\x00';  // rankOf[0] = 0, which rankOf[1] holds
             return b;
         }()},
        {"not a cache", QByteArray(whole.size(), 'x')},
        {"the tables of two paths swapped",
         [&] {
             // rankOf {0, 2, 1}, byRank {0, 2, 1}: consistent, but another order.
             QByteArray b = whole.left(whole.size() - 24);
             // These tables are in range and inverse to each other, and the size and the leading
             // bytes are unchanged, so checking indices alone would let them through.
             for (std::uint32_t v : {0u, 2u, 1u, 0u, 2u, 1u})
                 b.append(reinterpret_cast<const char*>(&v), 4);
             return b;
         }()},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        write(rankCacheName(data), d.bytes);
        EXPECT_FALSE(readRankCache(data, stamp, 3));
    }

    // A whole cache whose indices do not fit the list.
    PathRanks twice;
    // Written by writeRankCache itself, so the refusal must come from the indices: paths 0 and 1
    // both claim rank 0, while byRank[2] names path 1.
    twice.rankOf = {0, 0, 1};
    twice.byRank = {0, 2, 1};
    ASSERT_FALSE(writeRankCache(data, stamp, twice));
    EXPECT_FALSE(readRankCache(data, stamp, 3));
}

}  // namespace
