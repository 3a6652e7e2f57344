#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lk {

// A name for a sort by name, which compares UTF-16 units, case-sensitive: a
// head of four of its units packed into one number, the first the most
// significant and a missing unit as zero, decides most comparisons without
// reading the name; an equal head decides nothing, and the whole names are
// compared then.
struct NameSortKey
{
    std::uint64_t head = 0;
    std::u16string_view name;

    friend bool operator<(const NameSortKey& a, const NameSortKey& b)
    {
        return a.head != b.head ? a.head < b.head : a.name < b.name;
    }
};

// The key of `name` among names that all begin with the same `common` units:
// what they share decides nothing, so the head is taken after it.
NameSortKey NameSortKeyOf(std::u16string_view name, std::size_t common);

// How many units `name` and `first` begin with alike, up to `common`: folded
// over every name from `common` = first.size(), what they all begin with.
std::size_t CommonNamePrefix(std::u16string_view first, std::u16string_view name, std::size_t common);

} // namespace lk
