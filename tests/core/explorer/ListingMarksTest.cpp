// The marks the trees show beside a name travel with the rows through the
// ordering, the listing rule and the quick filter.
#include "core/explorer/AccountFilter.h"
#include "core/explorer/ListingRule.h"
#include "core/store/AccountList.h"
#include "core/store/OrderingTable.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// Three slots and the saved kind make the record pass the listing rule unless its kind is changed
// afterwards.
std::unique_ptr<AccountRecord> Listed(std::u16string_view name, std::uint32_t uses, bool inConflict, bool notProtected)
{
    auto record = std::make_unique<AccountRecord>();
    record->AccountName = name;
    record->SlotCount = 3;
    record->Kind = kKindSaved;
    record->UseCount = uses;
    record->InConflict = inConflict;
    record->NotProtected = notProtected;
    return record;
}

std::vector<std::u16string> MarkedNames(const TreeListing& listing)
{
    std::vector<std::u16string> names;
    for (std::size_t row = 0; row < listing.records.size(); ++row) {
        std::u16string name(listing.NameAt(row));
        // The marks are added as suffixes, so one comparison checks each row's name together with
        // both of its flags, and a mark read from another row shows as a mismatch.
        name += listing.IsNotProtectedAt(row) ? u" (not protected)" : u"";
        name += listing.IsInConflictAt(row) ? u" (in conflict)" : u"";
        names.push_back(name);
    }
    return names;
}

TEST(ListingMarks, ConflictAndProtectionMarksFollowTheirRows)
{
    AccountList list;
    list.Add(Listed(u"Mail", 1, true, false));
    list.Add(Listed(u"Bank", 5, false, false));
    list.Add(Listed(u"Shop", 3, true, true));
    auto hidden = Listed(u"Hidden", 9, true, false);
    // The hidden record has the highest use count and a conflict, yet it must appear in neither
    // order.
    hidden->Kind = kKindHidden;
    list.Add(std::move(hidden));
    OrderingTable table(list);

    table.SortByName();
    EXPECT_EQ(MarkedNames(ListedAccounts(table)),
              (std::vector<std::u16string>{u"Bank", u"Mail (in conflict)", u"Shop (not protected) (in conflict)"}));
    table.SortByFrequency();
    // By use, the order is Bank (5), Shop (3), Mail (1).
    const TreeListing byUse = ListedAccounts(table);
    EXPECT_EQ(MarkedNames(byUse),
              (std::vector<std::u16string>{u"Bank", u"Shop (not protected) (in conflict)", u"Mail (in conflict)"}));
    // The filter works on the listing, not the list. "a" keeps Bank and Mail with their marks and
    // drops Shop.
    EXPECT_EQ(MarkedNames(AccountFilter(u"a").Apply(byUse)),
              (std::vector<std::u16string>{u"Bank", u"Mail (in conflict)"}));
}

} // namespace
} // namespace lk
