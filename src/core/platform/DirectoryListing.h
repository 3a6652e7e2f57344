#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// The names of the regular files in `folder` whose name ends in ".dat" (letters
// compared without case), in a fixed order: names compared with ASCII letters
// folded to upper case, as the original file system compares them (so "_x"
// sorts after "B"), ties broken by the exact bytes of the name.
std::vector<std::string> ListDatFiles(const std::filesystem::path& folder);

// The same listing of a folder open as the descriptor `folder`, which stays open.
// With `dotNames`, the names of the folder's other entries that begin with a
// full stop are added to it, whatever they are: the one walk through a large
// folder serves a look for leftover temporary files too.
std::vector<std::string> ListDatFilesAt(int folder, std::vector<std::string>* dotNames = nullptr);

// The order that ListDatFiles uses, for tests and other listings.
bool ListingOrderLess(std::string_view a, std::string_view b);
// The place of the entry named `name` among `count` entries in that order,
// entry i named `nameAt(i)`: looked for first at `hint` (where a walk in
// listing order finds it), else by a binary search; `count` when there is none.
template <class NameAt>
std::size_t PlaceInListing(std::size_t count, std::string_view name, std::size_t hint, const NameAt& nameAt)
{
    if (hint < count && nameAt(hint) == name) {
        return hint;
    }
    std::size_t low = 0;
    std::size_t high = count;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (ListingOrderLess(nameAt(middle), name)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low < count && nameAt(low) == name ? low : count;
}
// Sorts `names` into that order, as std::sort with ListingOrderLess would, only
// faster for a long listing.
void SortInListingOrder(std::vector<std::string>& names);

} // namespace lk
