/*
 * Tests the form-box helpers. ApplyReadLimits cuts each box to a length in UTF-16 units without
 * splitting a surrogate pair. ShownBoxes fills only the login boxes that fall within the record's
 * slot count. CutBoxes names the boxes a save would not keep whole. KeepEditsOver lays what the
 * user typed onto a newer stored version. Each helper runs from a table of cases, and each case's
 * name becomes its test name.
 */
#include "core/editor/FormBoxes.h"

#include "core/store/AccountRecord.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

std::u16string Repeat(std::size_t count, char16_t unit = u'a')
{
    return std::u16string(count, unit);
}

struct LimitCase
{
    const char* name;
    // A pointer to a member, so one test body reads and writes whichever box the case names.
    std::u16string FormBoxes::*box;
    std::size_t limit;
};

class ReadLimitTest : public ::testing::TestWithParam<LimitCase>
{};

TEST_P(ReadLimitTest, TakesTheFirstCharactersUpToTheLimit)
{
    const LimitCase& c = GetParam();
    FormBoxes boxes;
    boxes.*c.box = Repeat(c.limit);
    EXPECT_EQ(ApplyReadLimits(boxes).*c.box, Repeat(c.limit)) << "a text of the limit is taken whole";
    boxes.*c.box = Repeat(c.limit) + u"bc";
    EXPECT_EQ(ApplyReadLimits(boxes).*c.box, Repeat(c.limit));
}

TEST_P(ReadLimitTest, NeverSplitsASurrogatePair)
{
    const LimitCase& c = GetParam();
    FormBoxes boxes;
    // A pair whose first half is the last unit the limit allows.
    boxes.*c.box = Repeat(c.limit - 1) + u"\U0001F600";
    // The emoji's pair would end one unit past the limit, so both halves go; with limit 126, 125
    // units of a plus 2 would make 127, and 125 remain.
    EXPECT_EQ(ApplyReadLimits(boxes).*c.box, Repeat(c.limit - 1));
}

// The limits: name 126 units, URL and comment 510, and user name, account id and password 62 each.
INSTANTIATE_TEST_SUITE_P(EveryBox, ReadLimitTest,
                         ::testing::Values(LimitCase{"Account", &FormBoxes::account, 126},
                                           LimitCase{"Url", &FormBoxes::url, 510},
                                           LimitCase{"UserName", &FormBoxes::userName, 62},
                                           LimitCase{"AccountId", &FormBoxes::accountId, 62},
                                           LimitCase{"Password", &FormBoxes::password, 62},
                                           LimitCase{"Comment", &FormBoxes::comment, 510}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShownBoxesTest, LoginBoxesBeyondTheSlotCountAreEmpty)
{
    AccountRecord record;
    record.AccountName = u"Mail";
    record.Url = "example.com";
    record.Slots[kPasswordSlot].Value = "pw";
    record.Slots[kUserNameSlot].Value = "me";
    record.Slots[kAccountIdSlot].Value = "id";
    record.Comment = u"line 1\r\nline 2";

    struct Row
    {
        std::uint32_t slotCount;
        std::u16string password, userName, accountId;
    };
    // Slot counts 0 to 4: the password shows from 1, the user name from 2, and the account id from
    // 3. Name, URL and comment show at every count.
    for (const Row& row : {Row{0, u"", u"", u""}, Row{1, u"pw", u"", u""}, Row{2, u"pw", u"me", u""},
                           Row{3, u"pw", u"me", u"id"}, Row{4, u"pw", u"me", u"id"}}) {
        record.SlotCount = row.slotCount;
        const FormBoxes boxes = ShownBoxes(record);
        EXPECT_EQ(boxes.password, row.password) << row.slotCount;
        EXPECT_EQ(boxes.userName, row.userName) << row.slotCount;
        EXPECT_EQ(boxes.accountId, row.accountId) << row.slotCount;
        EXPECT_EQ(boxes.account, u"Mail");
        EXPECT_EQ(boxes.url, u"example.com");
        EXPECT_EQ(boxes.comment, u"line 1\r\nline 2");
    }
}

// What a writer without boxes reports as cut: more than the box reads, or, for
// an 8-bit field, more bytes than the field holds.
struct CutCase
{
    const char* name;
    FormBoxes typed;
    std::vector<std::string_view> cut;
};

FormBoxes Boxes(std::u16string account, std::u16string url, std::u16string password, std::u16string comment = u"")
{
    FormBoxes boxes;
    boxes.account = std::move(account);
    boxes.url = std::move(url);
    boxes.password = std::move(password);
    boxes.comment = std::move(comment);
    return boxes;
}

// Everything fits at exactly each limit, and one unit more cuts every box, named in the order
// name, URL, password, comment. 80 units are past the 62-unit password box. 40 units of ä fit the
// box, yet the password is reported cut because it takes more bytes than the 8-bit field holds.
const CutCase kCutCases[] = {
    {"EverythingFits", Boxes(std::u16string(126, u'n'), u"u", std::u16string(62, u'p'), std::u16string(510, u'c')), {}},
    {"OneCharacterPastEachBox",
     Boxes(std::u16string(127, u'n'), std::u16string(511, u'u'), std::u16string(63, u'p'), std::u16string(511, u'c')),
     {"name", "URL", "password", "comment"}},
    {"EightyCharacterPassword", Boxes(u"Mail", u"u", std::u16string(80, u'p')), {"password"}},
    {"PasswordWithinItsBoxButNotItsField", Boxes(u"Mail", u"u", std::u16string(40, u'\u00E4')), {"password"}},
};

class CutBoxesTest : public ::testing::TestWithParam<CutCase>
{};

TEST_P(CutBoxesTest, NamesTheBoxesASaveDoesNotKeepWhole)
{
    EXPECT_EQ(CutBoxes(GetParam().typed), GetParam().cut);
}

INSTANTIATE_TEST_SUITE_P(Table, CutBoxesTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

// typed is the form as the user left it, stored is the newer version on disk, and kept is the
// expected result; the form first showed Shown().
struct EditsOverCase
{
    const char* name;
    FormBoxes typed;
    FormBoxes stored;
    FormBoxes kept;
};

FormBoxes Shown()
{
    return Boxes(u"Mail", u"mail.example", u"old-pw", u"old note");
}

// Box by box: a box the user changed from Shown keeps what was typed, and every other box takes
// the stored value. Emptying the URL counts as a change, so it stays empty.
const EditsOverCase kEditsOverCases[] = {
    {"NothingTypedTakesTheNewVersion", Shown(), Boxes(u"Mail", u"mail.example", u"new-pw", u"old note"),
     Boxes(u"Mail", u"mail.example", u"new-pw", u"old note")},
    {"ACommentTypedKeepsItAndTakesTheNewPassword", Boxes(u"Mail", u"mail.example", u"old-pw", u"typed"),
     Boxes(u"Mail", u"mail.example", u"new-pw", u"old note"), Boxes(u"Mail", u"mail.example", u"new-pw", u"typed")},
    {"TheSameBoxChangedOnBothSidesKeepsWhatWasTyped", Boxes(u"Mail", u"mail.example", u"typed-pw", u"old note"),
     Boxes(u"Mail", u"mail.example", u"new-pw", u"old note"),
     Boxes(u"Mail", u"mail.example", u"typed-pw", u"old note")},
    {"ABoxEmptiedByTheUserStaysEmpty", Boxes(u"Mail", u"", u"old-pw", u"old note"),
     Boxes(u"Mail", u"mail.example.org", u"old-pw", u"new note"), Boxes(u"Mail", u"", u"old-pw", u"new note")},
};

class KeepEditsOverTest : public ::testing::TestWithParam<EditsOverCase>
{};

TEST_P(KeepEditsOverTest, KeepsWhatTheUserTypedAndTakesEveryOtherChange)
{
    EXPECT_EQ(KeepEditsOver(Shown(), GetParam().typed, GetParam().stored), GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(Table, KeepEditsOverTest, ::testing::ValuesIn(kEditsOverCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
