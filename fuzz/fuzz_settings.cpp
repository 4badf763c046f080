// LoadIni over any settings file: it loads, or fails with "LoadIni Error: " and ends the
// program, and writes nothing either way. A file the program wrote loads again without a
// message and, after one round, is written again the same.
#include "FuzzSupport.h"
#include "SettingsFixture.h"

using namespace zelkor;

namespace {

bool loadedCleanly(const test::SettingsFixture& f) {
    return f.messages.shown.empty() && !f.process.ended();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    test::SettingsFixture first;
    first.put(bytes);
    first.load();
    FUZZ_CHECK(first.contents() == bytes);
    if (!loadedCleanly(first)) {
        FUZZ_CHECK(first.messages.shown.size() == 1);
        FUZZ_CHECK(first.messages.texts()[0].startsWith(QStringLiteral("LoadIni Error: ")));
        FUZZ_CHECK(first.process.exitCodes == std::vector<int>{1});
        return 0;
    }
    FUZZ_CHECK(WriteIni(first.settings()));
    const QByteArray written = first.contents();

    // What the program wrote loads without a message. It is written again the same from then
    // on: only blanks at the end of a value cut at 127 characters go on the first round, as
    // the profile format drops a value's outer blanks. A round that writes what it read is
    // the last: the next would read and write the same bytes.
    QByteArray previous = written;
    for (int round = 0; round < 2; ++round) {
        test::SettingsFixture next;
        next.put(previous);
        next.load();
        FUZZ_CHECK(loadedCleanly(next));
        FUZZ_CHECK(WriteIni(next.settings()));
        const QByteArray again = next.contents();
        if (again == previous)
            return 0;
        FUZZ_CHECK(round == 0);
        previous = again;
    }
    return 0;
}
