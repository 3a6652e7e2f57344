/*
 * Tests ReadNativeMessage and WriteNativeMessage on pipes. A frame is a four-byte length in host
 * byte order followed by that many bytes of text. Reading gives Message, TooLarge, End or Broken,
 * checked against a limit of 16 bytes.
 */
#include "core/browser/NativeMessage.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

namespace lk {
namespace {

// A pipe holding `bytes`, its writing end closed.
class FilledPipe
{
public:
    // The write end is closed once the bytes are in, so a read past them sees end of file instead
    // of blocking.
    explicit FilledPipe(const std::string& bytes)
    {
        EXPECT_EQ(::pipe(ends_), 0);
        EXPECT_EQ(::write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(ends_[1]);
    }
    ~FilledPipe() { ::close(ends_[0]); }
    int fd() const { return ends_[0]; }

private:
    int ends_[2] = {-1, -1};
};

std::string Frame(std::uint32_t length, const std::string& body)
{
    std::string frame(sizeof length, '\0');
    std::memcpy(frame.data(), &length, sizeof length);
    return frame + body;
}

struct ReadCase
{
    const char* name;
    std::string bytes;
    MessageRead outcome;
    std::string text;
};

class NativeMessageReadTest : public ::testing::TestWithParam<ReadCase>
{};

TEST_P(NativeMessageReadTest, ReadsOneFrame)
{
    const FilledPipe pipe(GetParam().bytes);
    // The limit of 16 bytes puts AtTheLimit exactly on it and PastTheLimit one byte over.
    const IncomingMessage message = ReadNativeMessage(pipe.fd(), 16);
    EXPECT_EQ(message.outcome, GetParam().outcome);
    EXPECT_EQ(message.text, GetParam().text);
}

// HugeLength has one body byte yet is TooLarge, so the length alone decides. Empty input is End.
// Two bytes of the four-byte length, or 4 of 8 body bytes, are Broken. A zero length is a Message
// with empty text.
INSTANTIATE_TEST_SUITE_P(
    Frames, NativeMessageReadTest,
    ::testing::Values(ReadCase{"Whole", Frame(8, "{\"a\":12}"), MessageRead::Message, "{\"a\":12}"},
                      ReadCase{"AtTheLimit", Frame(16, std::string(16, 'x')), MessageRead::Message,
                               std::string(16, 'x')},
                      ReadCase{"PastTheLimit", Frame(17, std::string(17, 'x')), MessageRead::TooLarge, ""},
                      ReadCase{"HugeLength", Frame(0xFFFFFFFFu, "x"), MessageRead::TooLarge, ""},
                      ReadCase{"NothingMore", "", MessageRead::End, ""},
                      ReadCase{"LengthCutShort", std::string("\x08\x00", 2), MessageRead::Broken, ""},
                      ReadCase{"BodyCutShort", Frame(8, "{\"a\""), MessageRead::Broken, ""},
                      ReadCase{"Empty", Frame(0, ""), MessageRead::Message, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NativeMessageTest, WritesTheLengthThenTheText)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A round trip: the text is written, the write end closed, and the same frame is read back
    // under a 64-byte limit.
    ASSERT_TRUE(WriteNativeMessage(ends[1], "{\"id\":1}"));
    ::close(ends[1]);
    const IncomingMessage message = ReadNativeMessage(ends[0], 64);
    ::close(ends[0]);
    EXPECT_EQ(message.outcome, MessageRead::Message);
    EXPECT_EQ(message.text, "{\"id\":1}");
}

TEST(NativeMessageTest, RefusesAnAnswerLargerThanABrowserTakes)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // A text one byte over kMaxAnswerBytes makes the write return false.
    EXPECT_FALSE(WriteNativeMessage(ends[1], std::string(kMaxAnswerBytes + 1, 'x')));
    ::close(ends[1]);
    ::close(ends[0]);
}

} // namespace
} // namespace lk
