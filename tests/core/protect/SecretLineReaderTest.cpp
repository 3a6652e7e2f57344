// Reading a password line from a file descriptor: the line without its end,
// the next line left for the next reader, and no line where there is none.
#include "core/protect/SecretLineReader.h"

#include "support/StandardInput.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace lk {
namespace {

// The longest line ReadSecretLine accepts, counted without its line end: "12345678" passes and
// "123456789" is refused.
constexpr std::size_t kMost = 8;

// Turns the reader's result into a plain string so rows can compare it, and passes "no line"
// through as nullopt.
std::optional<std::string> Text(const std::optional<SecretBuffer>& line)
{
    if (!line) {
        return std::nullopt;
    }
    return std::string(line->bytes().begin(), line->bytes().end());
}

// What is left in the descriptor after the reads.
std::string Rest(int fd)
{
    std::string rest;
    char c = 0;
    // Reads one byte at a time and stops when read gives 0 at the end or -1 on failure, so it sees
    // exactly the bytes ReadSecretLine left unread.
    while (::read(fd, &c, 1) == 1) {
        rest.push_back(c);
    }
    return rest;
}

// One row of the table: `line` is nullopt when the reader must give no line, and `rest` is what
// must still be unread afterwards.
struct LineCase
{
    const char* name;
    std::string input;
    std::optional<std::string> line;
    std::string rest;
};

class SecretLineReaderTest : public testing::TestWithParam<LineCase>
{};

TEST_P(SecretLineReaderTest, ReadsOneLineAndNoMore)
{
    const LineCase& c = GetParam();
    const test::StandardInput input(c.input);
    EXPECT_EQ(Text(ReadSecretLine(input.fd(), kMost)), c.line);
    // This runs after the read, so it catches a reader that took too much: "master\naccount\n"
    // must leave "account\n".
    EXPECT_EQ(Rest(input.fd()), c.rest);
}

// A line of 9 bytes gives no line rather than its first 8, but it is still read up to its line
// feed so that the next line stays whole. Only a single carriage return just before the line feed
// is dropped.
INSTANTIATE_TEST_SUITE_P(
    Lines, SecretLineReaderTest,
    testing::Values(LineCase{"LineFeedEndsTheLine", "secret\n", "secret", ""},
                    LineCase{"CarriageReturnBeforeItIsDropped", "secret\r\n", "secret", ""},
                    LineCase{"TheNextLineStaysForTheNextReader", "master\naccount\n", "master", "account\n"},
                    LineCase{"ALastLineWithoutItsEndCounts", "secret", "secret", ""},
                    LineCase{"AnEmptyLineIsAnEmptyPassword", "\nnext\n", "", "next\n"},
                    LineCase{"NoInputIsNoLine", "", std::nullopt, ""},
                    LineCase{"TheLongestLine", "12345678\n", "12345678", ""},
                    LineCase{"TheLongestLineWithCarriageReturn", "12345678\r\nnext", "12345678", "next"},
                    LineCase{"ALongerLineIsRefusedNotCut", "123456789\n", std::nullopt, ""},
                    LineCase{"AMuchLongerLineIsPassedOver", "1234567890abc\nnext\n", std::nullopt, "next\n"},
                    LineCase{"OnlyTheLastCarriageReturnGoes", "a\rb\r\r\n", "a\rb\r", ""},
                    LineCase{"BytesBeyondAsciiAreKept", "p\xC3\xA4ss\n", "p\xC3\xA4ss", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SecretLineReaderErrorTest, AFailingDescriptorGivesNoLine)
{
    // A failing read gives no line, the same as reaching the end of the input.
    EXPECT_EQ(ReadSecretLine(-1, kMost), std::nullopt);
}

TEST(SecretLineReaderErrorTest, SuccessiveReadsTakeSuccessiveLines)
{
    // Each call goes on from where the last one stopped on the shared descriptor; "three" has no
    // line end and still counts, and only the fourth read finds nothing.
    const test::StandardInput input("one\ntwo\r\nthree");
    EXPECT_EQ(Text(ReadSecretLine(input.fd(), kMost)), "one");
    EXPECT_EQ(Text(ReadSecretLine(input.fd(), kMost)), "two");
    EXPECT_EQ(Text(ReadSecretLine(input.fd(), kMost)), "three");
    EXPECT_EQ(Text(ReadSecretLine(input.fd(), kMost)), std::nullopt);
}

} // namespace
} // namespace lk
