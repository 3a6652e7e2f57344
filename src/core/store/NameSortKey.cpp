/*
 * Builds name sort keys whose head packs four UTF-16 units after the prefix all names share, and
 * finds that prefix by folding CommonNamePrefix over the names.
 */
#include "core/store/NameSortKey.h"

#include <algorithm>

namespace lk {

NameSortKey NameSortKeyOf(std::u16string_view name, std::size_t common)
{
    constexpr std::size_t kHeadUnits = 4;
    constexpr unsigned kUnitBits = 16;
    std::uint64_t head = 0;
    for (std::size_t i = common; i < common + kHeadUnits; ++i) {
        // A unit past the end counts as zero, so "Ab" at common 0 gives head 0x0041006200000000.
        head = (head << kUnitBits) | (i < name.size() ? name[i] : 0U);
    }
    return {head, name};
}

std::size_t CommonNamePrefix(std::u16string_view first, std::u16string_view name, std::size_t common)
{
    // Clamped so that mismatch reads neither name past its end.
    common = std::min({common, name.size(), first.size()});
    return static_cast<std::size_t>(
        std::mismatch(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(common), name.begin()).first -
        first.begin());
}

} // namespace lk
