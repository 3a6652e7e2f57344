#include "core/explorer/ListingRule.h"

#include "core/store/AccountList.h"
#include "core/store/OrderingTable.h"

namespace lk {
namespace {

bool Listed(bool hidden, bool hasSlots, bool hasName)
{
    return !hidden && hasSlots && hasName;
}

} // namespace

bool IsListed(const AccountRecord& record)
{
    return Listed(record.IsHidden(), record.SlotCount != 0, !record.AccountName.empty());
}

std::vector<AccountRecord*> ListedAccounts(const AccountList& list)
{
    std::vector<AccountRecord*> listed;
    for (const auto& record : list) {
        if (record && IsListed(*record)) {
            listed.push_back(record.get());
        }
    }
    return listed;
}

TreeListing ListedAccounts(const OrderingTable& table)
{
    TreeListing listing;
    listing.names = table.Names();
    listing.records.reserve(table.size());
    listing.spans.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The rule of IsListed, on what the table took out of the record.
        const std::u16string_view name = table.NameAt(i);
        if (Listed(table.IsHiddenAt(i), table.HasSlotsAt(i), !name.empty())) {
            listing.records.push_back(table.RecordAt(i));
            listing.spans.push_back({table.NameBeginAt(i), static_cast<std::uint32_t>(name.size())});
        }
    }
    return listing;
}

TreeListing ListingOf(std::vector<AccountRecord*> records)
{
    TreeListing listing;
    auto names = std::make_shared<std::u16string>();
    listing.spans.reserve(records.size());
    for (const AccountRecord* record : records) {
        const std::u16string_view name = record->AccountName.view();
        listing.spans.push_back({static_cast<std::uint32_t>(names->size()), static_cast<std::uint32_t>(name.size())});
        names->append(name);
    }
    listing.names = std::move(names);
    listing.records = std::move(records);
    return listing;
}

} // namespace lk
