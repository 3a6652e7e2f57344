#pragma once

#include <string_view>

namespace lk {

// What follows an account's name in the trees and the tool's listings when
// another file of the data folder holds a differing version of it (a
// folder-sync tool's conflict copy, say): both stay until the user settles
// which to keep.
inline constexpr std::string_view kConflictMark = " (in conflict)";

} // namespace lk
