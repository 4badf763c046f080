#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "database/Checksum.h"
#include "database/DataFile.h"
#include "database/PathList.h"
#include "database/RankCache.h"

using namespace zelkor;

namespace {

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

    bytes[bytes.size() - 5] = 'X';
    write(name, bytes);
    PathList again;
    DataFileStamp changed;
    ASSERT_FALSE(readDataFile(name, again, &changed));
    EXPECT_NE(changed.checksum, stamp.checksum);
}

TEST(RankCache, UsedOnlyWhenWholeConsistentAndOfTheSameFile) {
    QTemporaryDir dir;
    const QString data = dir.filePath("dir.dat");
    const DataFileStamp stamp{100, 12345, 0xabcdef};
    PathRanks ranks;
    ranks.rankOf = {2, 0, 1};
    ranks.byRank = {1, 2, 0};
    ASSERT_FALSE(writeRankCache(data, stamp, ranks));
    const auto back = readRankCache(data, stamp, 3);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rankOf, ranks.rankOf);
    EXPECT_EQ(back->byRank, ranks.byRank);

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
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        write(rankCacheName(data), d.bytes);
        EXPECT_FALSE(readRankCache(data, stamp, 3));
    }
}

}  // namespace
