#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace lk {

// Where a cache of one data folder lives in a folder of caches, and the digest
// of the data folder's path that the cache carries: a cache of another folder
// that came under this name (copied, or a digest clash) is not taken.
inline constexpr std::size_t kCacheFolderIdSize = 32;

struct CacheFileName
{
    std::filesystem::path path;
    std::vector<std::uint8_t> folderId;
};

// The cache file of `dataFolder` in `cacheFolder`, ending in `extension`.
CacheFileName CacheFileFor(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder,
                           std::string_view extension);

// Makes the folder of caches (owner-only) and the user's cache folder it lies
// in, when missing. False when it cannot be made private.
bool MakeCacheFolder(const std::filesystem::path& cacheFolder);

} // namespace lk
