#include "core/store/OrderingTable.h"

#include "core/store/AccountList.h"
#include "core/store/NameSortKey.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace lk {

OrderingTable::OrderingTable(const AccountList& list)
{
    Reserve(static_cast<std::size_t>(list.GetCount()));
    for (const auto& record : list) {
        Add(*record);
    }
}

void OrderingTable::Reserve(std::size_t count)
{
    entries_.reserve(count);
    order_.reserve(count);
    // The names take about as much room as a name each of a typical length; the
    // buffer grows past that as it needs.
    constexpr std::size_t kTypicalName = 16;
    names_->reserve(count * kTypicalName);
}

void OrderingTable::Add(AccountRecord& record)
{
    Add(record.AccountName.view(), record.UseCount, record.SortIndex, record.IsHidden(), record.SlotCount != 0);
    Entry& entry = entries_.back();
    entry.record = &record;
    entry.notProtected = record.NotProtected;
    entry.inConflict = record.InConflict;
}

void OrderingTable::Add(std::u16string_view name, std::uint32_t useCount, std::int32_t sortIndex, bool hidden,
                        bool hasSlots)
{
    Entry entry;
    entry.nameBegin = static_cast<std::uint32_t>(names_->size());
    entry.nameSize = static_cast<std::uint32_t>(name.size());
    names_->append(name);
    entry.useCount = useCount;
    entry.sortIndex = sortIndex;
    entry.hidden = hidden;
    entry.hasSlots = hasSlots;
    order_.push_back(static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back(entry);
}

void OrderingTable::Mend(std::span<const std::size_t> dropped, std::span<const std::size_t> changed)
{
    for (const std::size_t place : changed) {
        Entry& entry = entries_[place];
        entry.useCount = entry.record->UseCount;
        entry.inConflict = entry.record->InConflict;
    }
    if (dropped.empty()) {
        return;
    }
    // The names of dropped entries stay in the block, unread.
    std::size_t kept = 0;
    auto next = dropped.begin();
    for (std::size_t place = 0; place < entries_.size(); ++place) {
        if (next != dropped.end() && *next == place) {
            ++next;
            continue;
        }
        entries_[kept++] = entries_[place];
    }
    entries_.resize(kept);
    order_.resize(kept);
    for (std::size_t i = 0; i < kept; ++i) {
        order_[i] = static_cast<std::uint32_t>(i);
    }
}

void OrderingTable::Join(OrderingTable&& tail)
{
    if (entries_.empty()) {
        // The first slice becomes the table as it is, without a copy.
        std::swap(*this, tail);
        return;
    }
    const auto namesBefore = static_cast<std::uint32_t>(names_->size());
    names_->append(*tail.names_);
    entries_.reserve(entries_.size() + tail.entries_.size());
    order_.reserve(order_.size() + tail.order_.size());
    for (Entry entry : tail.entries_) {
        entry.nameBegin += namesBefore;
        order_.push_back(static_cast<std::uint32_t>(entries_.size()));
        entries_.push_back(entry);
    }
    // What the tail held is in this table now: it goes at once, not with the tail.
    tail = OrderingTable();
}

std::u16string_view OrderingTable::NameAt(std::size_t position) const
{
    return NameOf(EntryAt(position));
}

// The list orders with an insertion pass: for i = 1 .. n-1 the entry at i gets
// SortIndex i and, unless hidden, moves in front of the first entry before it
// that is not hidden and that it must precede. That is a stable
// sort of the entries that are not hidden; a hidden entry K at position k ends
// up behind exactly those visible entries that precede the largest visible key
// M in front of k, or equal it and stood in front of k (a later entry smaller
// than M always finds its place in front of K, any other behind it). This gives
// the same order and SortIndex values in O(n log n).
template <class KeyOf> void OrderingTable::Pass(const KeyOf& keyOf)
{
    const std::size_t n = order_.size();
    if (n <= 1) {
        return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        entries_[order_[i]].sortIndex = static_cast<std::int32_t>(i);
    }
    // The visible entries with their keys, taken once, sorted by key and then
    // by position: the order a stable sort by key gives. The sort and the
    // searches below compare within this one compact array. A smaller key
    // comes first. Each hidden entry notes the largest visible key in front of it.
    using Key = decltype(keyOf(entries_.front()));
    std::vector<std::pair<Key, std::uint32_t>> sorted;
    sorted.reserve(n);
    std::vector<std::pair<std::size_t, std::optional<Key>>> hiddenEntries; // (original position, largest key before)
    std::optional<Key> largest;
    for (std::size_t i = 0; i < n; ++i) {
        if (EntryAt(i).hidden) {
            hiddenEntries.emplace_back(i, largest);
            continue;
        }
        Key key = keyOf(EntryAt(i));
        if (!largest || *largest < key) {
            largest = key;
        }
        sorted.emplace_back(std::move(key), static_cast<std::uint32_t>(i));
    }
    // A refresh runs each pass twice: the second finds its entries in order.
    if (!std::is_sorted(sorted.begin(), sorted.end())) {
        std::sort(sorted.begin(), sorted.end());
    }

    // For every hidden entry, in its original order: how many visible entries end
    // up in front of it.
    std::vector<std::pair<std::size_t, std::size_t>> hiddenPlaces; // (visible entries in front, original position)
    hiddenPlaces.reserve(hiddenEntries.size());
    for (const auto& hiddenEntry : hiddenEntries) {
        const std::size_t k = hiddenEntry.first;
        std::size_t inFront = 0;
        if (hiddenEntry.second) {
            const Key& m = *hiddenEntry.second;
            const auto precedes = [&](const std::pair<Key, std::uint32_t>& e) {
                return e.first < m || (!(m < e.first) && e.second < k);
            };
            inFront =
                static_cast<std::size_t>(std::partition_point(sorted.begin(), sorted.end(), precedes) - sorted.begin());
        }
        hiddenPlaces.emplace_back(inFront, k);
    }

    std::vector<std::uint32_t> ordered;
    ordered.reserve(n);
    auto hidden = hiddenPlaces.begin();
    for (std::size_t placed = 0; placed <= sorted.size(); ++placed) {
        for (; hidden != hiddenPlaces.end() && hidden->first == placed; ++hidden) {
            ordered.push_back(order_[hidden->second]);
        }
        if (placed < sorted.size()) {
            ordered.push_back(order_[sorted[placed].second]);
        }
    }
    order_ = std::move(ordered);
}

std::size_t OrderingTable::CommonNamePrefix() const
{
    if (entries_.empty()) {
        return 0;
    }
    const std::u16string_view first = NameOf(entries_.front());
    std::size_t common = first.size();
    for (const Entry& entry : entries_) {
        common = lk::CommonNamePrefix(first, NameOf(entry), common);
    }
    return common;
}

void OrderingTable::SortByName()
{
    // Names compare by their UTF-16 units, case-sensitive. What every name
    // begins with ("Account ..." in a store of generated names) decides
    // nothing, so the heads are taken after it.
    const std::size_t common = CommonNamePrefix();
    Pass([&](const Entry& entry) { return NameSortKeyOf(NameOf(entry), common); });
}

void OrderingTable::SortByFrequency()
{
    // The larger use count comes first.
    Pass([](const Entry& entry) { return ~entry.useCount; });
}

} // namespace lk
