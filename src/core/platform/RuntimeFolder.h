#pragma once

#include <filesystem>
#include <optional>

namespace lk {

// This user's own folder for what lives only while the user is logged in (the
// launch records of Login, the window's socket): "ledgerkeeper" in
// $XDG_RUNTIME_DIR, else in $XDG_CACHE_HOME, else in ~/.cache. Never the data
// folder, which a sync tool may carry to other machines.
std::filesystem::path RuntimeFolder();

// This program's folder among the user's caches: "ledgerkeeper" in
// $XDG_CACHE_HOME, else in ~/.cache.
std::filesystem::path CacheFolder();

// RuntimeFolder, made owner-only (0700) when missing, or nothing when it cannot
// be made or is not a folder of this user that only this user may enter.
std::optional<std::filesystem::path> PrivateRuntimeFolder();

} // namespace lk
