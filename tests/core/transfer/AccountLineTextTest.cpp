/*
 * Tests AccountLineText, which keeps a UTF-16 text as the lines that end in a line feed and hands
 * each back through Line(i, room). Every case is read twice, from the string and from its
 * little-endian bytes through FromFileBytes, and both readings must give the same lines. Text
 * after the last feed is no line, and carriage returns and unpaired surrogates stay as they were.
 */
#include "core/transfer/AccountLineText.h"

#include "core/transfer/TransferText.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// `room` is scratch space handed to each Line call. Each result is copied into `lines` before the
// next call.
std::vector<std::u16string> LinesOf(const AccountLineText& text)
{
    std::vector<std::u16string> lines;
    std::u16string room;
    for (std::size_t i = 0; i < text.Count(); ++i) {
        lines.emplace_back(text.Line(i, room));
    }
    return lines;
}

struct LineTextCase
{
    const char* name;
    std::u16string text;
    std::vector<std::u16string> lines;
};

const LineTextCase kLineTextCases[] = {
    {"Empty", u"", {}},
    {"NoLineFeed", u"a,b,c", {}},
    {"OneLine", u"a,b\n", {u"a,b\n"}},
    {"TextAfterTheLastLineFeedIsNoLine", u"a\nb\nrest", {u"a\n", u"b\n"}},
    {"CarriageReturnsStay", u"a\r\n\r\n", {u"a\r\n", u"\r\n"}},
    {"EmptyLines", u"\n\n", {u"\n", u"\n"}},
    {"UnitsAtEveryLengthBound",
     {u'\x7F', u'\x80', u'\x7FF', u'\x800', u'\xE02C', u'\xFFFF', u'\n', u'\x01', u'\n'},
     {{u'\x7F', u'\x80', u'\x7FF', u'\x800', u'\xE02C', u'\xFFFF', u'\n'}, {u'\x01', u'\n'}}},
    {"SurrogatesPairedAndNot",
     {u'\xD83D', u'\xDE00', u'\xDC00', u'x', u'\xD800', u'\n'},
     {{u'\xD83D', u'\xDE00', u'\xDC00', u'x', u'\xD800', u'\n'}}},
};

class AccountLineTextTest : public ::testing::TestWithParam<LineTextCase>
{};

TEST_P(AccountLineTextTest, HoldsEachLineAsItWas)
{
    const LineTextCase& c = GetParam();
    EXPECT_EQ(LinesOf(AccountLineText(c.text)), c.lines);
    EXPECT_EQ(LinesOf(AccountLineText::FromFileBytes(EncodeUtf16Le(c.text))), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Table, AccountLineTextTest, ::testing::ValuesIn(kLineTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FileBytesCase
{
    const char* name;
    std::vector<std::uint8_t> bytes;
};

const FileBytesCase kFileBytesCases[] = {
    {"ZeroUnitEndsTheText", {'a', 0, '\n', 0, 'b', 0, 0, 0, 'c', 0, '\n', 0}},
    {"OddLastByteIsNoUnit", {'a', 0, '\n', 0, '\n'}},
    {"LineFeedInTheHighByteIsNoLineFeed", {0x00, 0x0A, '\n', 0, 0x0A, 0x0A, '\n', 0}},
    {"EveryUnitReadAsItsTwoBytes", {0x2C, 0xE0, 0x3D, 0xD8, 0x00, 0xDE, 0xFF, 0xFF, '\n', 0, 'x', 0}},
};

class AccountLineFileTest : public ::testing::TestWithParam<FileBytesCase>
{};

TEST_P(AccountLineFileTest, ReadsTheLinesOfTheDecodedText)
{
    const std::vector<std::uint8_t>& bytes = GetParam().bytes;
    EXPECT_EQ(LinesOf(AccountLineText::FromFileBytes(bytes)), LinesOf(AccountLineText(DecodeUtf16Le(bytes))));
    // Every byte case holds at least one line, so the comparison never passes on two empty
    // results.
    EXPECT_FALSE(LinesOf(AccountLineText::FromFileBytes(bytes)).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, AccountLineFileTest, ::testing::ValuesIn(kFileBytesCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
