#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "platform/OutputBuffer.h"

namespace {

using zelkor::OutputBuffer;

// Lines of every length through a pipe, with chunks small enough that the writer thread
// takes most of them: every byte arrives, in order.
TEST(OutputBuffer, PassesManyChunksThroughAPipeInOrder) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string received;
    std::thread reader([&] {
        char block[4096];
        for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;) received.append(block, n);
    });
    std::string sent;
    {
        OutputBuffer out(ends[1], 64);
        for (int i = 0; i < 20000; ++i) {
            const std::string line(static_cast<std::size_t>(i % 150), char('a' + i % 26));
            out.line(line);
            sent += line + '\n';
        }
        EXPECT_TRUE(out.flush());
    }
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_EQ(received, sent);
}

TEST(OutputBuffer, AFailedWriteIsReported) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    {
        OutputBuffer out(full, 64);
        for (int i = 0; i < 1000; ++i) out.line("c:\\a\\path");
        EXPECT_FALSE(out.flush());
    }
    close(full);
}

}  // namespace
