#pragma once

#include <filesystem>

namespace lk {

// The file an export really writes when the user chooses `chosen`: a link is
// followed to the file it names (also a link whose file does not exist yet,
// which writing through it would have created), and the folders on the way
// are resolved, ".." and links among them. Nothing on the way needs to exist.
std::filesystem::path ResolveExportTarget(const std::filesystem::path& chosen);

// Whether an export onto `chosen` would write the data folder or anything in
// it: the folder itself, the key file, an account file, a subfolder, also
// when reached through a link or "..". The comparison ignores letter case, as
// the file systems the program came from compare names, so that a name that
// differs in case only is refused too rather than let through.
bool IsInDataFolder(const std::filesystem::path& chosen, const std::filesystem::path& dataFolder);

// Whether the chosen path is the data folder itself, as written (normalised,
// without a trailing separator), compared without regard to letter case as
// IsInDataFolder compares.
bool IsDataFolder(const std::filesystem::path& chosen, const std::filesystem::path& dataFolder);

} // namespace lk
