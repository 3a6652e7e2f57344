#pragma once

#include <string_view>
#include <vector>

namespace lk {

class AccountList;
class AccountRecord;
class OrderingTable;

// Whether the explorer lists a record: not hidden, a slot in use, and a name.
bool IsListed(const AccountRecord& record);

// The entries of `list` that the explorer lists, in list order.
std::vector<AccountRecord*> ListedAccounts(const AccountList& list);

// One tree's listed accounts in the table's order, each with its name as the
// table holds it, so that a tree takes the names without visiting every record.
// The names are views into the table: they last as long as it does.
struct TreeListing
{
    std::vector<AccountRecord*> records;
    std::vector<std::u16string_view> names;
};

TreeListing ListedAccounts(const OrderingTable& table);
// `records` with their names as they hold them, views into the records.
TreeListing ListingOf(std::vector<AccountRecord*> records);

} // namespace lk
