/*
 * Tests the account line, the text form of an AccountRecord: 28 fields in fixed order, each
 * followed by a comma, then a line feed. FormatAccountLine writes a comma or line feed found
 * inside a field as U+E02C or U+E00A, so older readers still split the line the same way.
 * ParseAccountLine fills a record in place: it turns the escapes back, converts 8-bit fields, cuts
 * texts to each field's room, reads integers through ReadLineInteger, caps the slot count and
 * empties unusable stems. On a line that ends too early it returns false, keeping the fields it
 * read and leaving the rest as they were. Lines are built from EmptyFields and JoinFields with
 * chosen fields replaced.
 */
#include "core/store/AccountLine.h"

#include "core/platform/TextConversion.h"
#include "core/store/FileStem.h"
#include "core/store/HandBuiltFile.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace lk {
namespace {

using test::EmptyFields;
using test::JoinFields;

// Field positions in the line.
enum Field : std::size_t
{
    kAuxText = 0,
    kName = 1,
    kUrl = 2,
    kAux32 = 3,
    kStem = 4,
    kAux4 = 5,
    kSortIndex = 6,
    kUseCount = 7,
    kKind = 8,
    kAux64 = 9,
    kSlotCountField = 10,
    kSlot0Flag = 11,
    // Each slot takes four fields (flag, name, label, value), so slot 0's value is 11 + 3 = 14 and
    // slot 3's is 11 + 12 + 3 = 26.
    kSlot0Value = 14,
    kSlot3Value = 26,
    kComment = 27,
};

std::u16string LineWith(std::initializer_list<std::pair<std::size_t, std::u16string>> changes,
                        std::u16string_view end = u"\n")
{
    // Starts from the line of a default record and replaces only the fields given; `end` is what
    // JoinFields puts after the fields.
    auto fields = EmptyFields();
    for (const auto& [index, value] : changes) {
        fields[index] = value;
    }
    return JoinFields(fields, end);
}

AccountRecord SampleRecord()
{
    AccountRecord r;
    r.AuxText = u"aux text";
    r.AccountName = u"Mail \u00e9\U0001F600";
    r.Url = "https://mail.example/login?x=1";
    r.Aux32 = "a32";
    r.FileStem = "300000001234";
    r.Aux4 = "a4";
    // Every field holds a value other than its default, so a field that is lost or moved in a
    // round trip shows up.
    r.SortIndex = -5;
    // The largest unsigned use count is written as -1 and read back as 4294967295.
    r.UseCount = 4294967295u;
    r.Kind = 9;
    r.Aux64 = "a64";
    r.SlotCount = 3;
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const std::string n = std::to_string(i);
        // Flags run from -1 to 2, and the values carry an é so that each 8-bit field is widened on
        // writing.
        r.Slots[i].Flag = static_cast<std::int32_t>(i) - 1;
        r.Slots[i].Name = "name" + n;
        r.Slots[i].Label = "label" + n;
        r.Slots[i].Value = "value\xc3\xa9" + n;
    }
    r.Comment = u"first\rsecond";
    return r;
}

// All four slots are compared, including those past SlotCount, because the line holds every slot
// whatever the count.
void ExpectSameFields(const AccountRecord& a, const AccountRecord& b)
{
    EXPECT_EQ(a.AuxText, b.AuxText);
    EXPECT_EQ(a.AccountName, b.AccountName);
    EXPECT_EQ(a.Url, b.Url);
    EXPECT_EQ(a.Aux32, b.Aux32);
    EXPECT_EQ(a.FileStem, b.FileStem);
    EXPECT_EQ(a.Aux4, b.Aux4);
    EXPECT_EQ(a.SortIndex, b.SortIndex);
    EXPECT_EQ(a.UseCount, b.UseCount);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Aux64, b.Aux64);
    EXPECT_EQ(a.SlotCount, b.SlotCount);
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        EXPECT_EQ(a.Slots[i].Flag, b.Slots[i].Flag) << i;
        EXPECT_EQ(a.Slots[i].Name, b.Slots[i].Name) << i;
        EXPECT_EQ(a.Slots[i].Label, b.Slots[i].Label) << i;
        EXPECT_EQ(a.Slots[i].Value, b.Slots[i].Value) << i;
    }
    EXPECT_EQ(a.Comment, b.Comment);
}

TEST(FormatAccountLine, ARecordWithOnlyAName)
{
    AccountRecord r;
    r.AccountName = u"A";
    // With a slot count of 0, all four slots are still written, with flag 0 and empty texts.
    EXPECT_EQ(FormatAccountLine(r), u",A,,,,,0,0,0,,0,0,,,,0,,,,0,,,,0,,,,,\n");
}

TEST(FormatAccountLine, ReplacesTheCallersString)
{
    std::u16string line = u"left over";
    // The caller's string is replaced, not added to: "left over" must be gone.
    EXPECT_TRUE(FormatAccountLine(AccountRecord{}, line));
    EXPECT_EQ(line, JoinFields(EmptyFields()));
}

TEST(FormatAccountLine, FieldsInTheirOrderAsTheOriginalFormatWritesThem)
{
    // Without commas and line feeds inside the fields, the line is the original
    // format to the unit: nothing quoted, 8-bit text widened, integers in base 10.
    const std::u16string expected =
        u"aux text,Mail \u00e9\U0001F600,https://mail.example/login?x=1,a32,300000001234,a4,-5,-1,9,a64,3,"
        u"-1,name0,label0,value\u00e90,0,name1,label1,value\u00e91,1,name2,label2,value\u00e92,"
        u"2,name3,label3,value\u00e93,first\rsecond,\n";
    EXPECT_EQ(FormatAccountLine(SampleRecord()), expected);
}

TEST(AccountLine, RoundTripRestoresEveryField)
{
    const AccountRecord original = SampleRecord();
    AccountRecord read;
    ASSERT_TRUE(ParseAccountLine(FormatAccountLine(original), read));
    ExpectSameFields(read, original);
}

TEST(AccountLine, CommasAndLineFeedsInsideFieldsSurviveARoundTrip)
{
    AccountRecord original = SampleRecord();
    original.AccountName = u"Smith, John";
    // The 8-bit fields (URL and slots) are escaped as well as the wide ones.
    original.AuxText = u",";
    original.Url = "https://x.example/?a=1,2";
    original.Slots[0].Value = "pa,ss\nword";
    original.Slots[3].Label = ",,";
    original.Comment = u"line one,\nline two\n,";
    const std::u16string line = FormatAccountLine(original);
    // Still 28 separators and one line feed: older readers split it the same way.
    EXPECT_EQ(std::count(line.begin(), line.end(), u','), 28);
    EXPECT_EQ(std::count(line.begin(), line.end(), u'\n'), 1);
    EXPECT_EQ(line.back(), u'\n');
    // The comma inside the name is written as U+E02C, and the comma after it is the separator.
    EXPECT_NE(line.find(u"Smith\uE02C John,"), std::u16string::npos);
    EXPECT_NE(line.find(u"line one\uE02C\uE00Aline two\uE00A\uE02C,\n"), std::u16string::npos);

    AccountRecord read;
    ASSERT_TRUE(ParseAccountLine(line, read));
    ExpectSameFields(read, original);
}

TEST(AccountLine, LineFeedsOfAnOlderFileStayInTheComment)
{
    AccountRecord read;
    // The comment is ended by its comma, so a line feed written raw inside it stays part of the
    // comment.
    ASSERT_TRUE(ParseAccountLine(LineWith({{kComment, u"first\nsecond"}}, u""), read));
    EXPECT_EQ(read.Comment.view(), u"first\nsecond");
}

// One row of the line reader's table: a line, the expected result, and a check
// of the record it filled (which starts as a record named "old").
struct ParseCase
{
    const char* what;
    std::u16string line;
    bool accepted;
    // Runs on the record after parsing, whether or not the line was accepted.
    std::function<void(const AccountRecord&)> check;
    friend void PrintTo(const ParseCase& row, std::ostream* out) { *out << row.what; }
};

class ParseAccountLineTest : public testing::TestWithParam<ParseCase>
{};

TEST_P(ParseAccountLineTest, ReadsTheLine)
{
    AccountRecord r;
    r.AccountName = u"old";
    r.Comment = u"old comment";
    r.Slots[3].Value = "old value";
    // Old values in the name, comment and slot 3, with a slot count of 2, show which fields a line
    // left untouched.
    r.SlotCount = 2;
    EXPECT_EQ(ParseAccountLine(GetParam().line, r), GetParam().accepted);
    GetParam().check(r);
}

// The line with its last comma taken out: the comment then has no comma after it.
std::u16string WithoutLastComma(std::u16string line)
{
    // Every line passed here comes from LineWith, so it holds a comma.
    line.erase(line.rfind(u','), 1);
    return line;
}

template <class Row> std::string RowName(const testing::TestParamInfo<Row>& info)
{
    std::string name = info.param.what;
    for (char& c : name) {
        // Anything but a letter or digit becomes '_', so "8-bit field" names the row
        // "8_bit_field".
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

std::u16string Repeat(char16_t c, std::size_t n)
{
    return std::u16string(n, c);
}

INSTANTIATE_TEST_SUITE_P(
    Separators, ParseAccountLineTest,
    testing::Values(
        ParseCase{"empty text", u"", false, [](const AccountRecord& r) { EXPECT_EQ(r.AccountName.view(), u"old"); }},
        ParseCase{"one field", u"aux,name", false,
                  [](const AccountRecord& r) {
                      // "aux" has a comma after it and is read; "name" has none, so the name keeps
                      // "old", since a field is taken only once its comma is found.
                      EXPECT_EQ(r.AuxText.view(), u"aux");
                      EXPECT_EQ(r.AccountName.view(), u"old");
                  }},
        ParseCase{"slots cut short", u"aux,name,url,,,,1,2,3,,1,1,n,l,v,", false,
                  [](const AccountRecord& r) {
                      // The fields up to slot 0's value were read and the rest keep their old
                      // values, so slot 3 and the comment still hold "old …".
                      EXPECT_EQ(r.AccountName.view(), u"name");
                      EXPECT_EQ(r.UseCount, 2u);
                      EXPECT_EQ(r.SlotCount, 1u);
                      EXPECT_EQ(r.Slots[0].Value.view(), "v");
                      EXPECT_EQ(r.Slots[3].Value.view(), "old value");
                      EXPECT_EQ(r.Comment.view(), u"old comment");
                  }},
        ParseCase{"comment without any separator", WithoutLastComma(LineWith({{kName, u"n"}, {kComment, u"c"}}, u"")),
                  false,
                  [](const AccountRecord& r) {
                      EXPECT_EQ(r.AccountName.view(), u"n");
                      // Every field up to slot 3's value was read as empty, but with no separator
                      // the comment is not read and the line is refused.
                      EXPECT_EQ(r.Slots[3].Value.view(), "");
                      EXPECT_EQ(r.Comment.view(), u"old comment");
                  }},
        ParseCase{"comment ended by a line feed", WithoutLastComma(LineWith({{kComment, u"note\nrest"}}, u"")), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Comment.view(), u"note"); }},
        ParseCase{"comment ended by a comma before a line feed", LineWith({{kComment, u"a\nb"}}), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Comment.view(), u"a\nb"); }},
        ParseCase{"whatever follows the comment is ignored", LineWith({{kComment, u"c"}}, u"more,fields,\n"), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Comment.view(), u"c"); }},
        ParseCase{"carriage return belongs to its field", LineWith({{kComment, u"c\r"}}, u"\r\n"), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Comment.view(), u"c\r"); }},
        ParseCase{"a comma in an unescaped name shifts the fields",
                  LineWith({{kName, u"Smith, John"}, {kComment, u"c"}}, u""), true,
                  [](const AccountRecord& r) {
                      // The comma splits the name, so every later field moves one place on: "
                      // John" lands in the URL, the empty field just before the old comment is
                      // read as the comment, and "c" falls past it and is ignored.
                      EXPECT_EQ(r.AccountName.view(), u"Smith");
                      EXPECT_EQ(r.Url.view(), " John");
                      EXPECT_EQ(r.Comment.view(), u"");
                  }}),
    RowName<ParseCase>);

// Integers are read as C does: blanks are skipped, one sign is allowed, and digits run up to the
// first non-digit; with no digits the value is 0. A use count of "-1" wraps to 4294967295, and a
// slot count above 4 or below 0 becomes 4.
INSTANTIATE_TEST_SUITE_P(
    Integers, ParseAccountLineTest,
    testing::Values(ParseCase{"blank digits letter", LineWith({{kUseCount, u" 12x"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.UseCount, 12u); }},
                    ParseCase{"minus three", LineWith({{kSortIndex, u"-3"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.SortIndex, -3); }},
                    ParseCase{"plus sign and tab", LineWith({{kKind, u"\t+10"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.Kind, 10); }},
                    ParseCase{"no digits", LineWith({{kKind, u"x9"}, {kSortIndex, u""}, {kSlot0Flag, u"-"}}), true,
                              [](const AccountRecord& r) {
                                  EXPECT_EQ(r.Kind, 0);
                                  EXPECT_EQ(r.SortIndex, 0);
                                  EXPECT_EQ(r.Slots[0].Flag, 0);
                              }},
                    ParseCase{"use count minus one", LineWith({{kUseCount, u"-1"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.UseCount, 4294967295u); }},
                    ParseCase{"overflow stops at the limits",
                              LineWith({{kSortIndex, u"99999999999999999999"}, {kKind, u"-99999999999"}}), true,
                              [](const AccountRecord& r) {
                                  // Values out of range stop at the 32-bit limits rather than
                                  // wrapping.
                                  EXPECT_EQ(r.SortIndex, std::numeric_limits<std::int32_t>::max());
                                  EXPECT_EQ(r.Kind, std::numeric_limits<std::int32_t>::min());
                              }},
                    ParseCase{"slot count four", LineWith({{kSlotCountField, u"4"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.SlotCount, 4u); }},
                    ParseCase{"slot count five is four", LineWith({{kSlotCountField, u"5"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.SlotCount, 4u); }},
                    ParseCase{"negative slot count is four", LineWith({{kSlotCountField, u"-1"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.SlotCount, 4u); }},
                    ParseCase{"huge slot count is four", LineWith({{kSlotCountField, u"99999999999"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.SlotCount, 4u); }},
                    ParseCase{"slot count zero", LineWith({{kSlotCountField, u"0"}}), true,
                              [](const AccountRecord& r) { EXPECT_EQ(r.SlotCount, 0u); }}),
    RowName<ParseCase>);

// Wide texts are cut to 127 units for the name and 511 for the comment, and the URL to 511 bytes.
// An é whose two bytes would end past the value's room is left out whole, leaving 62 'v'. A lone
// surrogate becomes '?' in an 8-bit field but stays as it is in a wide one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseAccountLineTest,
    testing::Values(
        ParseCase{"long name cut", LineWith({{kName, Repeat(u'n', 200)}}), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.AccountName.view(), Repeat(u'n', 127)); }},
        ParseCase{"long comment cut", LineWith({{kComment, Repeat(u'c', 600)}}), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Comment.view(), Repeat(u'c', 511)); }},
        ParseCase{"long url cut", LineWith({{kUrl, Repeat(u'u', 600)}}), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Url.view(), std::string(511, 'u')); }},
        ParseCase{"long value cut at a character", LineWith({{kSlot0Value, Repeat(u'v', 62) + u"\u00e9"}}), true,
                  [](const AccountRecord& r) { EXPECT_EQ(r.Slots[0].Value.view(), std::string(62, 'v')); }},
        ParseCase{"lone surrogate in an 8-bit field", LineWith({{kSlot3Value, std::u16string{u'p', char16_t(0xD800)}}}),
                  true, [](const AccountRecord& r) { EXPECT_EQ(r.Slots[3].Value.view(), "p?"); }},
        ParseCase{"wide text stands as it is", LineWith({{kName, std::u16string{u'p', char16_t(0xD800)}}}), true,
                  [](const AccountRecord& r) {
                      EXPECT_EQ(r.AccountName.view(), (std::u16string{u'p', char16_t(0xD800)}));
                  }},
        ParseCase{"escapes turn back", LineWith({{kName, u"a\uE02Cb\uE00Ac"}, {kUrl, u"x\uE02Cy"}}), true,
                  [](const AccountRecord& r) {
                      EXPECT_EQ(r.AccountName.view(), u"a,b\nc");
                      EXPECT_EQ(r.Url.view(), "x,y");
                  }}),
    RowName<ParseCase>);

// A stem field as written in the line, and the stem the record must hold after parsing.
struct StemCase
{
    std::u16string field;
    std::string stem;
};

class StemFieldTest : public testing::TestWithParam<StemCase>
{};

TEST_P(StemFieldTest, UnusableStemsReadAsEmpty)
{
    AccountRecord r;
    // An unusable stem replaces the old one with an empty stem instead of keeping it.
    r.FileStem = "old";
    ASSERT_TRUE(ParseAccountLine(LineWith({{kStem, GetParam().field}}), r));
    EXPECT_EQ(r.FileStem.view(), GetParam().stem);
}

INSTANTIATE_TEST_SUITE_P(Stems, StemFieldTest,
                         testing::Values(StemCase{u"300000001234", "300000001234"},
                                         StemCase{u"my account", "my account"}, StemCase{u"a.b", "a.b"},
                                         StemCase{u"", ""}, StemCase{u"../x", ""}, StemCase{u"a/b", ""},
                                         StemCase{u"a\\b", ""}, StemCase{u"C:x", ""}, StemCase{u"..", ""},
                                         StemCase{u".", ""}, StemCase{u"tab\there", ""}, StemCase{u"del\u007f", ""},
                                         StemCase{Repeat(u's', 27), std::string(27, 's')},
                                         StemCase{Repeat(u's', 28), ""}, StemCase{Repeat(u's', 26) + u"\u00e9", ""},
                                         StemCase{u"esc\uE02Caped", "esc,aped"}));

// One text put into every text field of a line. Each field must read as its
// plain definition gives it: the escapes turned back, then for an 8-bit field
// the conversion, then the field's own cut. The reader takes shorter ways for
// the usual texts (no escape, ASCII only); the rows hold texts on either side
// of every such way and at the fields' capacities.
struct FieldTextCase
{
    const char* what;
    std::u16string text;
    friend void PrintTo(const FieldTextCase& row, std::ostream* out) { *out << row.what; }
};

class FieldTextTest : public testing::TestWithParam<FieldTextCase>
{};

// Turns the two escapes back the way the reader does, to predict each wide field's value.
std::u16string TurnedBack(std::u16string text)
{
    for (char16_t& c : text) {
        c = c == u'\uE02C' ? u',' : c == u'\uE00A' ? u'\n' : c;
    }
    return text;
}

// The line of EmptyFields() with `text` in every text field.
std::u16string LineWithEveryText(std::u16string_view text)
{
    auto fields = EmptyFields();
    for (auto& field : fields) {
        // The fields left empty by EmptyFields are exactly the text fields, since the integer
        // fields hold "0".
        if (field.empty()) {
            field = text;
        }
    }
    return JoinFields(fields);
}

TEST_P(FieldTextTest, EveryTextFieldReadsAsItsDefinitionGivesIt)
{
    // Read over a record whose fields all hold a text already: none of it stays.
    AccountRecord r;
    // The first line fills every text field with "old text", so the second must overwrite each
    // field, even with an empty text.
    ASSERT_TRUE(ParseAccountLine(LineWithEveryText(u"old text"), r));
    ASSERT_TRUE(ParseAccountLine(LineWithEveryText(GetParam().text), r));

    const std::u16string wide = TurnedBack(GetParam().text);
    // Building each field's own type from these strings applies that field's cut, giving the value
    // the reader must produce.
    const std::string eightBit = ToEightBit(wide);
    EXPECT_EQ(r.AuxText, decltype(r.AuxText)(wide));
    EXPECT_EQ(r.AccountName, decltype(r.AccountName)(wide));
    EXPECT_EQ(r.Url, decltype(r.Url)(eightBit));
    EXPECT_EQ(r.Aux32, decltype(r.Aux32)(eightBit));
    // The stem is expected only where the converted text is a usable stem, and empty otherwise.
    EXPECT_EQ(r.FileStem, decltype(r.FileStem)(IsUsableStem(eightBit) ? eightBit : ""));
    EXPECT_EQ(r.Aux4, decltype(r.Aux4)(eightBit));
    EXPECT_EQ(r.Aux64, decltype(r.Aux64)(eightBit));
    for (const FieldSlot& slot : r.Slots) {
        EXPECT_EQ(slot.Name, decltype(slot.Name)(eightBit));
        EXPECT_EQ(slot.Label, decltype(slot.Label)(eightBit));
        EXPECT_EQ(slot.Value, decltype(slot.Value)(eightBit));
    }
    EXPECT_EQ(r.Comment, decltype(r.Comment)(wide));
}

// Lengths sit one under and at each capacity (3/4, 27/28, 31/32, 63/64, 127/128, 511/512).
// Escapes, multi-byte characters and surrogate pairs fall across those limits, and zero units sit
// both inside and past them.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldTextTest,
    testing::Values(
        FieldTextCase{"empty", u""}, FieldTextCase{"ascii", u"user.name@example.com"},
        FieldTextCase{"last ascii unit", u"a\u007f"}, FieldTextCase{"first unit past ascii", u"a\u0080"},
        FieldTextCase{"three bytes", u"\u4e2d\u6587"}, FieldTextCase{"surrogate pair", u"p\U0001F511"},
        FieldTextCase{"lone surrogate", std::u16string{u'p', char16_t(0xD800), u'q'}},
        FieldTextCase{"escapes", u"a\uE02Cb\uE00Ac"}, FieldTextCase{"escapes only", u"\uE02C\uE00A\uE02C"},
        FieldTextCase{"escape beside non-ascii", u"\u00e9\uE02C\u00e9"},
        FieldTextCase{"private use beside the escapes", u"\uE000\uE02B\uE02D\uE00B\uFFFF"},
        FieldTextCase{"high bits that together look like an escape's", u"\u8000\u6000\u4e2d"},
        FieldTextCase{"zero unit", std::u16string(u"ab\0cd", 5)},
        FieldTextCase{"zero unit after an escape", std::u16string(u"a\uE02C\0b", 4)},
        FieldTextCase{"zero unit past every capacity", std::u16string(600, u'z') + std::u16string(1, u'\0')},
        FieldTextCase{"3 units", std::u16string(3, u'x')}, FieldTextCase{"4 units", std::u16string(4, u'x')},
        FieldTextCase{"27 units", std::u16string(27, u'x')}, FieldTextCase{"28 units", std::u16string(28, u'x')},
        FieldTextCase{"31 units", std::u16string(31, u'x')}, FieldTextCase{"32 units", std::u16string(32, u'x')},
        FieldTextCase{"63 units", std::u16string(63, u'x')}, FieldTextCase{"64 units", std::u16string(64, u'x')},
        FieldTextCase{"127 units", std::u16string(127, u'x')}, FieldTextCase{"128 units", std::u16string(128, u'x')},
        FieldTextCase{"511 units", std::u16string(511, u'x')}, FieldTextCase{"512 units", std::u16string(512, u'x')},
        FieldTextCase{"escape at a capacity", std::u16string(62, u'v') + u"\uE02C"},
        FieldTextCase{"escape past a capacity", std::u16string(63, u'v') + u"\uE00A"},
        FieldTextCase{"two bytes across a capacity", std::u16string(62, u'v') + u"\u00e9"},
        FieldTextCase{"surrogate pair across a capacity", std::u16string(126, u'n') + u"\U0001F600"},
        FieldTextCase{"escape then a surrogate pair across a capacity",
                      std::u16string(125, u'n') + u"\uE02C\U0001F600"},
        FieldTextCase{"escapes across the largest capacity", std::u16string(510, u'c') + u"\uE00A\uE02C\uE00A"},
        FieldTextCase{"non-ascii past every capacity", std::u16string(600, u'\u00e9')}),
    RowName<FieldTextCase>);

TEST(ReadLineInteger, ReadsAsTheCLibraryDoes)
{
    const struct
    {
        std::u16string_view text;
        std::int32_t value;
    } cases[] = {
        {u"", 0},
        {u"0", 0},
        {u"42", 42},
        {u"  42", 42},
        {u" 12x", 12},
        {u"-3", -3},
        {u"+3", 3},
        {u"--3", 0},
        {u"- 3", 0},
        {u"x12", 0},
        {u"2147483647", 2147483647},
        {u"2147483648", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        {u"-2147483649", -2147483647 - 1},
        {u"\uff11", 0}, // a full-width digit is not a digit
    };
    // A single sign followed by ASCII digits is needed: "--3", "- 3", "x12" and the full-width
    // digit all read as 0. Values outside the 32-bit range are clamped, so "2147483648" reads as
    // 2147483647.
    for (const auto& c : cases) {
        EXPECT_EQ(ReadLineInteger(c.text), c.value) << std::string(c.text.begin(), c.text.end());
    }
}

} // namespace
} // namespace lk
