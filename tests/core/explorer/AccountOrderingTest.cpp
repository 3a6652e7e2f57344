/*
 * Tests how AccountList sorts by name and by use count, which SortIndex each record ends with, and
 * which records the listing rule shows. Names compare as unsigned UTF-16 code units, so ASCII
 * upper case precedes lower case and a name precedes longer names it begins. Equal keys keep their
 * earlier order. Frequency sorting puts higher counts first, and records with equal counts keep
 * the order a previous name sort gave.
 */
#include "core/explorer/ListingRule.h"
#include "core/ports/ExplorerPort.h"
#include "core/store/AccountList.h"
#include "core/store/AccountOrder.h"
#include "core/store/OrderingTable.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using Names = std::vector<std::u16string>;

// The defaults let a braced name alone describe an unused kind-0 record with one slot.
struct Entry
{
    std::u16string name;
    std::uint32_t useCount = 0;
    std::int32_t kind = 0;
    std::uint32_t slotCount = 1;
};

void Fill(AccountList& list, std::initializer_list<Entry> entries)
{
    for (const Entry& account : entries) {
        auto record = std::make_unique<AccountRecord>();
        record->AccountName = account.name;
        record->UseCount = account.useCount;
        record->Kind = account.kind;
        record->SlotCount = account.slotCount;
        // -7 can never be an index, so a record still holding it after a pass was not given a
        // SortIndex.
        record->SortIndex = -7;
        list.Add(std::move(record));
    }
}

Names NamesOf(const AccountList& list)
{
    Names names;
    for (const auto& record : list) {
        names.push_back(record->AccountName.str());
    }
    return names;
}

TEST(SortByName, UpperCaseBeforeLowerCase)
{
    AccountList list;
    Fill(list, {{u"b"}, {u"B"}, {u"a"}, {u"Zeta"}});
    list.SortByName();
    EXPECT_EQ(NamesOf(list), (Names{u"B", u"Zeta", u"a", u"b"}));
}

TEST(SortByName, ANameBeforeTheLongerNamesItBegins)
{
    AccountList list;
    Fill(list, {{u"Mailbox"}, {u"Mail"}, {u"Mail "}});
    list.SortByName();
    EXPECT_EQ(NamesOf(list), (Names{u"Mail", u"Mail ", u"Mailbox"}));
}

TEST(SortByName, CodeUnitsCompareUnsigned)
{
    // A surrogate (0xD83D) is below U+E000 and above U+00E9.
    AccountList list;
    Fill(list, {{u"\uE000"}, {u"\U0001F600"}, {u"\u00e9"}, {u"z"}});
    list.SortByName();
    // U+1F600 is stored as 0xD83D 0xDE00. 0xD83D lies above 0x00E9 and below 0xE000, so the emoji
    // sorts between 'é' and U+E000.
    EXPECT_EQ(NamesOf(list), (Names{u"z", u"\u00e9", u"\U0001F600", u"\uE000"}));
}

TEST(SortByName, EqualNamesKeepTheirOrder)
{
    AccountList list;
    Fill(list, {{u"Twin", 1}, {u"A"}, {u"Twin", 2}});
    list.SortByName();
    ASSERT_EQ(NamesOf(list), (Names{u"A", u"Twin", u"Twin"}));
    // The use counts 1 and 2 tell the twins apart and show the first one stayed first.
    EXPECT_EQ(list.GetAt(1)->UseCount, 1u);
    EXPECT_EQ(list.GetAt(2)->UseCount, 2u);
}

TEST(SortByName, SortIndexIsTheIndexBeforeThePassAndTheFirstKeepsIts)
{
    AccountList list;
    Fill(list, {{u"c"}, {u"a"}, {u"b"}});
    list.SortByName();
    ASSERT_EQ(NamesOf(list), (Names{u"a", u"b", u"c"}));
    // Before the pass the order was c, a, b. So a gets 1 and b gets 2, their places before the
    // pass, and c, first before the pass, keeps -7.
    EXPECT_EQ(list.GetAt(0)->SortIndex, 1);
    EXPECT_EQ(list.GetAt(1)->SortIndex, 2);
    EXPECT_EQ(list.GetAt(2)->SortIndex, -7);
}

TEST(SortByName, AHiddenEntryIsNotPlacedButPushedBack)
{
    // The hidden entry stays behind the entry in front of it; "a" moves in front of both.
    AccountList list;
    Fill(list, {{u"c"}, {u"hidden", 0, kKindHidden}, {u"a"}, {u"d"}});
    list.SortByName();
    EXPECT_EQ(NamesOf(list), (Names{u"a", u"c", u"hidden", u"d"}));
    // The hidden record ends at position 2, yet its SortIndex is 1, its place before the pass.
    EXPECT_EQ(list.GetAt(2)->SortIndex, 1);
}

TEST(SortByName, NothingToDoForShortLists)
{
    AccountList empty;
    empty.SortByName();
    EXPECT_EQ(empty.GetCount(), 0);
    AccountList one;
    Fill(one, {{u"x"}});
    one.SortByName();
    // A single record is not touched, so its SortIndex keeps -7.
    EXPECT_EQ(one.GetAt(0)->SortIndex, -7);
}

TEST(SortByFrequency, MostUsedFirstTiesInNameOrder)
{
    AccountList list;
    Fill(list, {{u"x", 3}, {u"a", 0}, {u"c", 3}});
    list.SortByName();
    list.SortByFrequency();
    // x and c both have count 3. The name sort put c before x, and the frequency sort keeps that
    // order, giving c, x, a.
    EXPECT_EQ(NamesOf(list), (Names{u"c", u"x", u"a"}));
}

TEST(SortByFrequency, CountsCompareUnsigned)
{
    AccountList list;
    Fill(list, {{u"often", 1000}, {u"wrapped", 0xFFFFFFFFu}, {u"half", 0x80000000u}});
    list.SortByFrequency();
    // 0xFFFFFFFF and 0x80000000 would be negative as signed 32-bit values; compared unsigned they
    // come before 1000.
    EXPECT_EQ(NamesOf(list), (Names{u"wrapped", u"half", u"often"}));
}

TEST(Keys, NameAndCountTests)
{
    AccountRecord p;
    AccountRecord q;
    p.AccountName = u"B";
    q.AccountName = u"a";
    EXPECT_TRUE(NameComesFirst(p, q));
    EXPECT_FALSE(NameComesFirst(q, p));
    // Both tests are strict, so a record never comes before itself. 'B' (0x42) is below 'a'
    // (0x61), so "B" comes first.
    EXPECT_FALSE(NameComesFirst(p, p));
    p.UseCount = 2;
    q.UseCount = 1;
    EXPECT_TRUE(CountComesFirst(p, q));
    EXPECT_FALSE(CountComesFirst(q, p));
    EXPECT_FALSE(CountComesFirst(p, p));
}

TEST(IsListed, HiddenSlotlessAndNamelessEntriesAreNotListed)
{
    AccountList list;
    Fill(list, {{u"shown", 0, 9, 1},
                {u"hidden", 0, kKindHidden, 1},
                {u"no slots", 0, 0, 0},
                {u"", 0, 0, 3},
                {u"four", 0, 0, 4},
                {u"other kind", 0, 11, 2}});
    Names listed;
    for (const AccountRecord* record : ListedAccounts(OrderingTable(list)).records) {
        listed.push_back(record->AccountName.str());
    }
    // Kinds 9 and 11 are listed like kind 0. The hidden record, the record with no slots and the
    // nameless one are left out. The list itself still holds all six.
    EXPECT_EQ(listed, (Names{u"shown", u"four", u"other kind"}));
    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_FALSE(IsListed(AccountRecord{}));
}

} // namespace
} // namespace lk
