#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

namespace lk {

// Sorts `items` stably by the number of `bits` bits that `keyOf` gives each: a
// counting sort on each 16-bit digit, the least significant first, where a
// digit that every item shares takes no pass. For many items, in time linear
// in their count: a folder of a hundred thousand files is listed, and its
// accounts ordered by use, at every command.
template <class Item, class KeyOf> void RadixSortByKey(std::vector<Item>& items, unsigned bits, const KeyOf& keyOf)
{
    constexpr unsigned kDigitBits = 16;
    constexpr std::uint64_t kDigitMask = (std::uint64_t{1} << kDigitBits) - 1;
    // Below this many, the digits' counts would cost more than comparisons.
    constexpr std::size_t kFewItems = 512;
    if (items.size() < kFewItems) {
        std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return keyOf(a) < keyOf(b); });
        return;
    }
    std::vector<Item> sorted(items.size());
    std::vector<std::size_t> starts((std::size_t{1} << kDigitBits) + 1);
    for (unsigned shift = 0; shift < bits; shift += kDigitBits) {
        const auto digitOf = [&](const Item& item) {
            return static_cast<std::size_t>((static_cast<std::uint64_t>(keyOf(item)) >> shift) & kDigitMask);
        };
        std::fill(starts.begin(), starts.end(), 0);
        for (const Item& item : items) {
            ++starts[digitOf(item) + 1];
        }
        if (starts[digitOf(items.front()) + 1] == items.size()) {
            continue;
        }
        std::partial_sum(starts.begin(), starts.end(), starts.begin());
        for (Item& item : items) {
            sorted[starts[digitOf(item)]++] = std::move(item);
        }
        std::swap(items, sorted);
    }
}

} // namespace lk
