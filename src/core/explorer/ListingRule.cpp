/*
 * Applies one listing rule to both records and ordering-table entries, and builds a tree's listing
 * from a table. Each listed entry gets a row holding its record pointer and the span of its name
 * in the table's shared block of names. The row number also goes into the not-protected and
 * conflict lists when the table marks the entry that way.
 */
#include "core/explorer/ListingRule.h"

#include "core/store/AccountRecord.h"
#include "core/store/OrderingTable.h"

#include <algorithm>

namespace lk {

bool IsListedWith(bool hidden, bool hasSlots, bool hasName)
{
    return !hidden && hasSlots && hasName;
}

bool IsListed(const AccountRecord& record)
{
    return IsListedWith(record.IsHidden(), record.SlotCount != 0, !record.AccountName.empty());
}

bool IsListedAt(const OrderingTable& table, std::size_t position)
{
    return IsListedWith(table.IsHiddenAt(position), table.HasSlotsAt(position), !table.NameAt(position).empty());
}

bool TreeListing::IsNotProtectedAt(std::size_t row) const
{
    // binary_search needs the rows in ascending order, and ListedAccounts appends them in that
    // order as the rows grow.
    return std::binary_search(notProtectedRows.begin(), notProtectedRows.end(), row);
}

bool TreeListing::IsInConflictAt(std::size_t row) const
{
    return std::binary_search(conflictRows.begin(), conflictRows.end(), row);
}

TreeListing ListedAccounts(const OrderingTable& table)
{
    TreeListing listing;
    listing.names = table.Names();
    listing.records.reserve(table.size());
    listing.spans.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (IsListedAt(table, i)) {
            const std::u16string_view name = table.NameAt(i);
            if (table.IsNotProtectedAt(i)) {
                // The row is the index the record is about to take, so it is read before the
                // push_back below.
                listing.notProtectedRows.push_back(static_cast<std::uint32_t>(listing.records.size()));
            }
            if (table.IsInConflictAt(i)) {
                listing.conflictRows.push_back(static_cast<std::uint32_t>(listing.records.size()));
            }
            listing.records.push_back(table.RecordAt(i));
            listing.spans.push_back({table.NameBeginAt(i), static_cast<std::uint32_t>(name.size())});
        }
    }
    return listing;
}

} // namespace lk
