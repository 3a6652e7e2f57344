#pragma once

#include <string_view>

namespace lk::cli {

// What follows an account's name in a listing when another file of the data
// folder holds a differing version of it (a folder-sync tool's conflict copy,
// say): both stay until `resolve` settles which to keep. The explorer's trees
// show the same words.
inline constexpr std::string_view kConflictMark = " (in conflict)";

} // namespace lk::cli
