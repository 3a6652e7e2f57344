/*
 * Checks that WriteAll keeps writing after short writes until every byte is out, and that a
 * failure returns false and leaves errno set.
 */
#include "core/platform/WriteAll.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace lk {
namespace {

// More than a pipe holds: the writes come back short and are gone on with.
TEST(WriteAllTest, WritesEveryByteThroughShortWrites)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    const std::string text(1 << 20, 'x');
    std::string read;
    // The reader drains the pipe at the same time; without it, the 1 MiB write would block once
    // the pipe's buffer filled.
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t got; (got = ::read(ends[0], chunk, sizeof chunk)) > 0;) {
            read.append(chunk, static_cast<std::size_t>(got));
        }
    });
    const bool written = WriteAll(ends[1], text);
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(written);
    EXPECT_EQ(read, text);
}

TEST(WriteAllTest, AFailedWriteSaysSoWithTheReason)
{
    int ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[1]);
    // The write end is already closed, so the write fails with EBADF. An empty write succeeds even
    // on the read end.
    EXPECT_FALSE(WriteAll(ends[1], std::string_view("x")));
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(WriteAll(ends[0], std::string_view())) << "nothing to write is written";
    ::close(ends[0]);
}

} // namespace
} // namespace lk
