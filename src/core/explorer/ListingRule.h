#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountRecord;
class OrderingTable;

// Whether the explorer lists an account: not hidden, a slot in use, and a name.
bool IsListedWith(bool hidden, bool hasSlots, bool hasName);
// The same rule for a record.
bool IsListed(const AccountRecord& record);
// The same rule for the entry at `position` of an ordering table.
bool IsListedAt(const OrderingTable& table, std::size_t position);

// One tree's listed accounts in its order, and where each one's name lies in a
// block of names: a tree keeps the block rather than copying every name out of
// every record, and both trees of a refresh share the table's.
struct TreeListing
{
    struct Span
    {
        std::uint32_t begin = 0;
        std::uint32_t size = 0;
    };

    std::vector<AccountRecord*> records;
    std::shared_ptr<const std::u16string> names;
    std::vector<Span> spans;
    // The rows, in ascending order, whose accounts a protected store holds in
    // files that are not protected: the trees mark them. Nearly always none.
    std::vector<std::uint32_t> notProtectedRows;
    // The rows, in ascending order, whose accounts are in conflict with a
    // differing version in another file: the trees mark them too.
    std::vector<std::uint32_t> conflictRows;

    std::u16string_view NameAt(std::size_t row) const
    {
        return std::u16string_view(*names).substr(spans[row].begin, spans[row].size);
    }
    bool IsNotProtectedAt(std::size_t row) const;
    bool IsInConflictAt(std::size_t row) const;
};

// The listed entries of the table, in its order, with the table's block of names.
TreeListing ListedAccounts(const OrderingTable& table);

} // namespace lk
