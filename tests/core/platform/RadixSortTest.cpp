#include "core/platform/RadixSort.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace lk {
namespace {

using Item = std::pair<std::uint64_t, std::size_t>; // a key and the item's place before the sort

// The sort agrees with a stable sort by the key, for few items and many, and
// for keys that differ only in one digit or share many.
TEST(RadixSortByKey, SortsStablyByTheKey)
{
    std::mt19937_64 random(7);
    const struct
    {
        const char* what;
        std::size_t count;
        unsigned bits;
        std::uint64_t mask;
    } cases[] = {
        {"few", 40, 64, ~std::uint64_t{0}},
        {"many, 64 bits", 3000, 64, ~std::uint64_t{0}},
        {"many, only the highest digit differs", 3000, 64, std::uint64_t{0xffff} << 48},
        {"many, only the lowest digit differs", 3000, 64, 0xffff},
        {"many, a few repeated keys", 3000, 64, 0x3},
        {"many, 32 bits", 3000, 32, 0xffffffff},
        {"one", 1, 64, ~std::uint64_t{0}},
        {"none", 0, 64, ~std::uint64_t{0}},
    };
    for (const auto& [what, count, bits, mask] : cases) {
        SCOPED_TRACE(what);
        std::vector<Item> items;
        for (std::size_t i = 0; i < count; ++i) {
            items.emplace_back(random() & mask, i);
        }
        std::vector<Item> expected = items;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Item& a, const Item& b) { return a.first < b.first; });
        RadixSortByKey(items, bits, [](const Item& item) { return item.first; });
        EXPECT_EQ(items, expected);
    }
}

} // namespace
} // namespace lk
