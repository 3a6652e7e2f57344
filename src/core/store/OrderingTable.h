#pragma once

#include "core/store/AccountRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountList;

// What the ordering passes look at in every entry of a list, taken out of the
// records in one sweep: the name, the use count, whether the entry is hidden,
// its SortIndex. A refresh runs four passes and fills two trees; on a table
// each of them walks a few compact arrays instead of every record, which for a
// large store, its records far apart in memory, is most of their cost. The
// list itself changes only when the table is applied to it.
class OrderingTable
{
public:
    OrderingTable() = default;
    explicit OrderingTable(const AccountList& list);

    // Makes room for `count` entries, so that a large table is not copied as it grows.
    void Reserve(std::size_t count);
    // Adds an entry for `record` at the end, as a list that appends it would
    // have it. Only before the first pass.
    void Add(AccountRecord& record);
    // Adds an entry made of what the passes and the listing rule look at, with
    // no record behind it (RecordAt gives null): an account a command knows
    // from the account index without reading its file.
    void Add(std::u16string_view name, std::uint32_t useCount, std::int32_t sortIndex, bool hidden, bool hasSlots);
    // Adds the entries of `tail` at the end, in its order. Only before the first
    // pass of either: a load that reads on several threads makes a table of each
    // slice while its records are fresh in the cache, then joins them.
    void Join(OrderingTable&& tail);
    // Mends a table made of a load's records in their order once the load has
    // taken some of them out (their places, ascending, in `dropped`) and changed
    // the use count or marks of others (`changed`, places before the drop).
    // Only before the first pass: cheaper than a table made afresh, which would
    // touch every record again.
    void Mend(std::span<const std::size_t> dropped, std::span<const std::size_t> changed);

    // The list's two ordering passes, on the table.
    void SortByName();
    void SortByFrequency();

    // The entries in the table's order.
    std::size_t size() const { return order_.size(); }
    AccountRecord* RecordAt(std::size_t position) const { return EntryAt(position).record; }
    // How many entries were added before the one at `position`.
    std::size_t AddedPlaceAt(std::size_t position) const { return order_[position]; }
    // The SortIndex the passes gave the entry added at `place`, as the list takes it.
    std::int32_t SortIndexOfAdded(std::size_t place) const { return entries_[place].sortIndex; }
    std::u16string_view NameAt(std::size_t position) const;
    // Where the name of the entry at `position` lies in the block of every name.
    std::uint32_t NameBeginAt(std::size_t position) const { return EntryAt(position).nameBegin; }
    // That block, in the order the entries were added; it lives on after the
    // table, for whoever keeps it.
    std::shared_ptr<const std::u16string> Names() const { return names_; }
    // What the listing rule asks of an entry besides its name.
    bool IsHiddenAt(std::size_t position) const { return EntryAt(position).hidden; }
    bool HasSlotsAt(std::size_t position) const { return EntryAt(position).hasSlots; }
    // What the trees mark: the account's file is not protected in a protected store.
    bool IsNotProtectedAt(std::size_t position) const { return EntryAt(position).notProtected; }
    // And: another file holds a differing version of the account.
    bool IsInConflictAt(std::size_t position) const { return EntryAt(position).inConflict; }

private:
    friend class AccountList;

    struct Entry
    {
        AccountRecord* record = nullptr;
        std::uint32_t nameBegin = 0;
        std::uint32_t nameSize = 0;
        std::uint32_t useCount = 0;
        std::int32_t sortIndex = 0;
        bool hidden = false;
        bool hasSlots = false;
        bool notProtected = false;
        bool inConflict = false;
    };

    const Entry& EntryAt(std::size_t position) const { return entries_[order_[position]]; }
    std::u16string_view NameOf(const Entry& entry) const
    {
        return std::u16string_view(*names_).substr(entry.nameBegin, entry.nameSize);
    }
    // How many units every name begins with alike.
    std::size_t CommonNamePrefix() const;
    // One insertion pass by the key `keyOf` gives an entry.
    template <class KeyOf> void Pass(const KeyOf& keyOf);

    // In the list's order when the table was made, which is also the order the
    // SortIndex values are written back in.
    std::vector<Entry> entries_;
    // The current order: indexes into entries_.
    std::vector<std::uint32_t> order_;
    // Every name, one after the other.
    std::shared_ptr<std::u16string> names_ = std::make_shared<std::u16string>();
};

} // namespace lk
