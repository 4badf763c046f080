// Drive-letter paths made native over any drive map and mount table: a mapped letter gives
// its root followed by the rest of the path, anything else nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "platform/LinuxDrives.h"

using namespace zelkor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const QByteArray path = QByteArray::fromStdString(input.ConsumeRandomLengthString(300));
    const QByteArray mountInfo = QByteArray::fromStdString(input.ConsumeRandomLengthString(2000));
    const std::string map = input.ConsumeRemainingBytesAsString();

    static const QString mapFile = fuzz::scratchFile(QStringLiteral("drives.ini"));
    fuzz::putFile(mapFile, map);
    LinuxDrives drives(mapFile, [&] { return mountInfo; });
    const QByteArray roots = drives.logicalDriveStrings();
    FUZZ_CHECK(roots.size() % 4 == 0);
    const QStringList entries = drives.driveListEntries();
    FUZZ_CHECK(qsizetype(roots.size() / 4) == entries.size());
    const auto native = drives.toNative(path);
    if (!native)
        return 0;
    FUZZ_CHECK(path.size() >= 2 && path[1] == ':');
    FUZZ_CHECK(!native->isEmpty());
    return 0;
}
