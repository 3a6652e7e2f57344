#include "cli/DescriptorOutput.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace lk {
namespace {

class DescriptorOutputTest : public ::testing::Test
{
protected:
    DescriptorOutputTest() { EXPECT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0); }
    ~DescriptorOutputTest() override
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }

    // What the pipe holds now.
    std::string Arrived() const
    {
        std::string text(4096, '\0');
        const ssize_t got = ::read(ends[0], text.data(), text.size());
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return text;
    }

    int ends[2] = {-1, -1};
};

// Nothing waits in a buffer for a flush: each piece is on the descriptor as
// soon as it is written, so no copy of it is left in the process.
TEST_F(DescriptorOutputTest, EachPieceReachesTheDescriptorAsItIsWritten)
{
    cli::DescriptorOutput out(ends[1]);
    out << "Password: " << std::string("hunter2") << '\n';
    EXPECT_EQ(Arrived(), "Password: hunter2\n");
    out.write("\r\n===\r\n", 7);
    EXPECT_EQ(Arrived(), "\r\n===\r\n");
    EXPECT_TRUE(out.good());
}

TEST(DescriptorOutputFailureTest, AFailedWriteFailsTheStream)
{
    const int readOnly = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(readOnly, 0);
    cli::DescriptorOutput out(readOnly);
    out << "lost";
    EXPECT_TRUE(out.fail());
    ::close(readOnly);
}

} // namespace
} // namespace lk
