#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lk {

// The names of the regular files in `folder` whose name ends in ".dat" (letters
// compared without case), in a fixed order: names compared with ASCII letters
// folded to upper case, as the original file system compares them (so "_x"
// sorts after "B"), ties broken by the exact bytes of the name.
std::vector<std::string> ListDatFiles(const std::filesystem::path& folder);

#ifndef _WIN32
// The same listing of a folder open as the descriptor `folder`, which stays open.
// With `dotNames`, the names of the folder's other entries that begin with a
// full stop are added to it, whatever they are: the one walk through a large
// folder serves a look for leftover temporary files too.
std::vector<std::string> ListDatFilesAt(int folder, std::vector<std::string>* dotNames = nullptr);
#endif

// The order that ListDatFiles uses, for tests and other listings.
bool ListingOrderLess(std::string_view a, std::string_view b);
// Sorts `names` into that order, as std::sort with ListingOrderLess would, only
// faster for a long listing.
void SortInListingOrder(std::vector<std::string>& names);

} // namespace lk
