#pragma once

#include <optional>
#include <string_view>

namespace lk {

// The names that folder-sync tools give to the second version of a file that
// changed on two machines at once. Each tool keeps the original's name and adds
// a part of its own in front of the extension (here, of the name without ".dat"):
//
//   Syncthing   STEM.sync-conflict-YYYYMMDD-HHMMSS-DEVICE
//   Nextcloud   STEM (conflicted copy YYYY-MM-DD HHMMSS)
//               STEM (conflicted copy USER YYYY-MM-DD HHMMSS)
//   Dropbox     STEM (conflicted copy YYYY-MM-DD)
//               STEM (WHO'S conflicted copy YYYY-MM-DD)
//
// A copy can be in conflict again, so the parts may follow one another.

// Whether `name` is `stem` followed by one or more of those parts.
bool IsConflictCopyName(std::string_view name, std::string_view stem);

// The name that `name` is a conflict copy of: the shortest beginning of it that
// the rest makes a conflict copy name of. Nothing when it is no such name.
std::optional<std::string_view> ConflictCopyOriginal(std::string_view name);

} // namespace lk
