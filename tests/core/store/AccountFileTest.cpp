/*
 * Tests one account file: a 36-byte header followed by the account's line as 16-bit units stored
 * low byte first, each unit XORed with the user name used as a repeating key. The header here is
 * four 0xFF bytes, then a 16-byte marker and the user name in at most 16 bytes, both with each
 * byte inverted. ReadAccountFile sorts bytes into Short, Empty, NotAccount or Text, gives back the
 * unscrambled text and the header's record count, and ParseAccountLine then turns the text into a
 * record. WriteAccountFile is checked against HandBuiltFile byte for byte, and ScrambleText is the
 * XOR step, which undoes itself.
 */
#include "core/store/AccountFile.h"

#include "core/store/AccountLine.h"
#include "core/store/HandBuiltFile.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using test::Bytes;
using test::HandBuiltFile;
using test::HandBuiltHeader;

// The key the body is XORed with, and the name placed in the header.
constexpr std::u16string_view kUser = u"alice";

// The record the hand-built file below holds, field by field from the table.
AccountRecord TableRecord()
{
    AccountRecord r;
    r.AccountName = u"Bank";
    r.Url = "https://bank.example";
    r.FileStem = "300000001234";
    r.SortIndex = 2;
    r.UseCount = 5;
    r.Kind = 9;
    r.SlotCount = 2;
    r.Slots[0].Flag = 1;
    r.Slots[0].Value = "secret";
    r.Slots[1].Value = "al";
    r.Comment = u"two\rlines";
    return r;
}

// Its line, written out by hand from the field table.
constexpr std::u16string_view kTableLine = u",Bank,https://bank.example,,300000001234,,2,5,9,,2,"
                                           u"1,,,secret,0,,,al,0,,,,0,,,,two\rlines,\n";

TEST(AccountFile, AFileBuiltFromTheFormatTablesReadsBack)
{
    // The first four bytes are 0xFF; the reader gives them back as a record count of 0.
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF};
    for (const char c : std::string_view("__LedgerKeeper__")) {
        bytes.push_back(static_cast<std::uint8_t>(~static_cast<std::uint8_t>(c)));
    }
    const std::string_view name = "alice";
    // The name is padded with zero bytes to 16, and each byte is inverted, so the padding is
    // stored as 0xFF.
    for (std::size_t i = 0; i < 16; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(~(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0)));
    }
    for (std::size_t i = 0; i < kTableLine.size(); ++i) {
        // Unit i is XORed with key unit i mod 5: the first unit is ',' (0x2C) XOR 'a' (0x61) =
        // 0x4D, stored as 0x4D, 0x00.
        const auto unit = static_cast<std::uint16_t>(kTableLine[i] ^ kUser[i % kUser.size()]);
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // 4 + 16 + 16 = 36 header bytes, then two bytes per unit.
    ASSERT_EQ(bytes.size(), 36 + 2 * kTableLine.size());

    const AccountFileContent content = ReadAccountFile(bytes, kUser);
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    EXPECT_EQ(content.recordCount, 0u);
    EXPECT_EQ(content.text, kTableLine);

    AccountRecord read;
    // The text still ends in its line feed, and the line reader accepts it as it is.
    ASSERT_TRUE(ParseAccountLine(content.text, read));
    const AccountRecord expected = TableRecord();
    EXPECT_EQ(read.AccountName, expected.AccountName);
    EXPECT_EQ(read.Url, expected.Url);
    EXPECT_EQ(read.FileStem, expected.FileStem);
    EXPECT_EQ(read.SortIndex, 2);
    EXPECT_EQ(read.UseCount, 5u);
    EXPECT_EQ(read.Kind, 9);
    EXPECT_EQ(read.SlotCount, 2u);
    EXPECT_EQ(read.Slots[0].Flag, 1);
    EXPECT_EQ(read.Slots[0].Value.view(), "secret");
    EXPECT_EQ(read.Slots[1].Value.view(), "al");
    EXPECT_EQ(read.Comment, expected.Comment);
}

TEST(AccountFile, TheWriterGivesExactlyTheTablesBytes)
{
    const Bytes written = WriteAccountFile(TableRecord(), kUser);
    EXPECT_EQ(written, HandBuiltFile(kTableLine, kUser));
    ASSERT_GE(written.size(), 20u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 4), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    // Each marker byte is its character XORed with 0xFF, the same as the bitwise inversion used
    // when building the file by hand.
    EXPECT_EQ(written[4], static_cast<std::uint8_t>('_' ^ 0xFF));
    EXPECT_EQ(written[5], static_cast<std::uint8_t>('_' ^ 0xFF));
    EXPECT_EQ(written[6], static_cast<std::uint8_t>('L' ^ 0xFF));
}

TEST(AccountFile, WithoutAKeyTheBodyIsPlain)
{
    EXPECT_EQ(WriteAccountFile(TableRecord(), u""), HandBuiltFile(kTableLine, u""));
}

TEST(AccountFile, HeaderCarriesAtMostSixteenBytesOfTheName)
{
    // Decodes bytes 20 to 35 of the header back to the stored name, with the padding showing as
    // '\0'.
    const auto stored = [](std::u16string_view name) {
        const auto bytes = AccountFileHeader::ForUser(name).Encode();
        std::string plain;
        for (std::size_t i = 20; i < 36; ++i) {
            plain.push_back(static_cast<char>(~bytes[i]));
        }
        return plain;
    };
    EXPECT_EQ(stored(u"bob"), std::string("bob") + std::string(13, '\0'));
    EXPECT_EQ(stored(u"abcdefghijklmnop"), "abcdefghijklmnop");
    // Fifteen é are 30 bytes: eight whole characters fit.
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += "\xc3\xa9";
    }
    EXPECT_EQ(stored(std::u16string(15, u'\u00e9')), eight);
    // A three-byte character that would end past the field is left out.
    EXPECT_EQ(stored(u"abcdefghijklmn\u20ac"), std::string("abcdefghijklmn") + std::string(2, '\0'));
}

TEST(AccountFile, RecordCountIsReadFromTheHeader)
{
    // The four bytes of this count all differ, so a count read with its bytes in the wrong order
    // would not match.
    const auto content = ReadAccountFile(HandBuiltFile(u"x,\n", u"", 0x01020304), u"");
    EXPECT_EQ(content.recordCount, 0x01020304u);
}

struct OutcomeCase
{
    const char* what;
    Bytes bytes;
    AccountFileOutcome outcome;
    // Names the row in failure messages instead of printing its bytes.
    friend void PrintTo(const OutcomeCase& row, std::ostream* out) { *out << row.what; }
};

Bytes Header()
{
    // A complete 36-byte header for "alice" with a count of 0 and no body after it.
    return HandBuiltHeader(0, "alice");
}

Bytes HeaderCut(std::size_t size)
{
    Bytes bytes = Header();
    bytes.resize(size);
    return bytes;
}

Bytes Plus(Bytes bytes, std::initializer_list<std::uint8_t> more)
{
    bytes.insert(bytes.end(), more);
    return bytes;
}

class OutcomeTest : public testing::TestWithParam<OutcomeCase>
{};

TEST_P(OutcomeTest, EndsInTheRightOutcome)
{
    EXPECT_EQ(ReadAccountFile(GetParam().bytes, kUser).outcome, GetParam().outcome);
}

Bytes WrongMarker()
{
    Bytes bytes = Plus(Header(), {0x41, 0x00});
    // Replaces the last marker byte (index 19) with an inverted '-' instead of '_', so the marker
    // is the only thing that is wrong.
    bytes[19] = static_cast<std::uint8_t>(~'-');
    return bytes;
}

Bytes PlainText()
{
    // 48 bytes with no header: longer than 36, so it is refused as no account file rather than as
    // too short.
    const std::string text = "just some notes, saved with the wrong extension\n";
    return Bytes(text.begin(), text.end());
}

// Below 36 bytes a file is Short. With 36 or 37 bytes there is no whole unit in the body, so it is
// Empty. With 38 bytes it is Text.
INSTANTIATE_TEST_SUITE_P(
    Files, OutcomeTest,
    testing::Values(OutcomeCase{"nothing", {}, AccountFileOutcome::Short},
                    OutcomeCase{"ten bytes", Bytes(10, 0xFF), AccountFileOutcome::Short},
                    OutcomeCase{"35 bytes", HeaderCut(35), AccountFileOutcome::Short},
                    OutcomeCase{"36 bytes", Header(), AccountFileOutcome::Empty},
                    OutcomeCase{"37 bytes", Plus(Header(), {0x41}), AccountFileOutcome::Empty},
                    OutcomeCase{"38 bytes", Plus(Header(), {0x41, 0x00}), AccountFileOutcome::Text},
                    OutcomeCase{"wrong marker", WrongMarker(), AccountFileOutcome::NotAccount},
                    OutcomeCase{"plain text", PlainText(), AccountFileOutcome::NotAccount},
                    OutcomeCase{"marker not inverted",
                                Plus(Bytes(4, 0xFF), {'_', '_', 'L', 'e', 'd', 'g', 'e', 'r', 'K', 'e', 'e', 'p',
                                                      'e', 'r', '_', '_', 0,   0,   0,   0,   0,   0,   0,   0,
                                                      0,   0,   0,   0,   0,   0,   0,   0,   'x', 0}),
                                AccountFileOutcome::NotAccount}),
    [](const auto& info) {
        // Spaces in the row names become underscores, because test names may hold only letters,
        // digits and underscores.
        std::string name = info.param.what;
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST(AccountFile, TextEndsAtTheFirstZeroUnitAndAnOddByteIsLeftOut)
{
    const std::u16string body(u"ab\0cd", 5);
    Bytes bytes = HandBuiltFile(body, kUser);
    // One more byte makes the body odd in length; the text stops at the zero unit and comes out as
    // "ab".
    bytes.push_back(0x7A);
    const auto content = ReadAccountFile(bytes, kUser);
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    EXPECT_EQ(content.text, u"ab");
}

// The reader unscrambles a long body in slices of whole key periods: the key
// must run on across them, and the end must be found in any of them.
TEST(AccountFile, LongBodiesReadBackWithKeysOfAnyLengthAndEndAtTheirFirstZeroUnit)
{
    std::u16string body;
    for (std::size_t i = 0; i < 300; ++i) {
        // Every seventh unit is raised by 0x4E00 so that high bytes are not all zero; since units
        // start at '!', no unit is zero unless a row puts one there.
        body.push_back(static_cast<char16_t>(u'!' + i % 90 + (i % 7 == 0 ? 0x4E00 : 0)));
    }
    AccountFileContent content;
    // Key lengths sit around 1 and 64, and 0 is the empty key. The end positions sit around
    // multiples of 64, and `body.size()` means there is no zero unit, so the whole body is read.
    for (const std::size_t keyLength : {0, 1, 2, 4, 5, 9, 15, 63, 64, 65, 100}) {
        std::u16string key;
        for (std::size_t i = 0; i < keyLength; ++i) {
            key.push_back(static_cast<char16_t>(u'a' + i % 26));
        }
        for (const std::size_t end : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                                      std::size_t{128}, std::size_t{299}, body.size()}) {
            std::u16string withEnd = body;
            if (end < withEnd.size()) {
                withEnd[end] = u'\0';
            }
            // The same `content` is filled on every pass, so each call must replace all of the
            // text the call before it left there.
            ReadAccountFile(HandBuiltFile(withEnd, key), key, content);
            ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
            EXPECT_EQ(content.text, body.substr(0, end)) << "key length " << keyLength << ", end " << end;
        }
    }
}

TEST(AccountFile, AnotherUsersFileDoesNotDecode)
{
    const Bytes bytes = WriteAccountFile(TableRecord(), u"bob");
    const auto content = ReadAccountFile(bytes, u"alice");
    // A wrong key is not caught by the reader, which still reports Text; only parsing the line
    // fails.
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    EXPECT_NE(content.text, kTableLine);
    AccountRecord r;
    EXPECT_FALSE(ParseAccountLine(content.text, r));
    // The writer reads it back.
    EXPECT_EQ(ReadAccountFile(bytes, u"bob").text, kTableLine);
}

TEST(ScrambleText, TwiceRestoresAndTheKeyRunsOn)
{
    std::u16string text = u"abcdefg";
    ScrambleText(text, u"xy");
    EXPECT_EQ(text[0], u'a' ^ u'x');
    EXPECT_EQ(text[1], u'b' ^ u'y');
    EXPECT_EQ(text[2], u'c' ^ u'x');
    // With the two-unit key "xy", even positions take 'x', so position 6 takes 'x'.
    EXPECT_EQ(text[6], u'g' ^ u'x');
    ScrambleText(text, u"xy");
    EXPECT_EQ(text, u"abcdefg");
    // An empty key reports success and leaves every unit as it was.
    EXPECT_TRUE(ScrambleText(text, u""));
    EXPECT_EQ(text, u"abcdefg");
}

} // namespace
} // namespace lk
