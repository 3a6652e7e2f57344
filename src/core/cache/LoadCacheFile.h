#pragma once

#include "core/cache/CacheFileName.h"
#include "core/cache/LoadCache.h"

#include <filesystem>
#include <span>
#include <string>

namespace lk {

class StoreKey;

// Where this user's load caches live: $XDG_CACHE_HOME/ledgerkeeper/loads, else
// ~/.cache/ledgerkeeper/loads. Never beside the data folder: a folder-sync tool
// would carry it to machines whose files have other stamps.
std::filesystem::path LoadCacheFolder();

// The file that keeps the load cache of one data folder between runs, in a
// folder of caches: one file for each data folder, named after it, owner-only.
// In a protected store it is sealed under a key drawn from the data key, so
// that it tells nothing, not even the files' names, to whoever lacks the master
// password. A cache that is damaged, of another folder, sealed under another
// key, or sealed where none is expected (or the other way round) is not taken.
class LoadCacheFile
{
public:
    LoadCacheFile(std::filesystem::path cacheFolder, const std::filesystem::path& dataFolder);

    // The cache as stored: empty when there is none that may be taken with `key`
    // (null for a store without protection, or one not unlocked).
    [[nodiscard]] LoadCache Read(const StoreKey* key) const;
    // Keeps `cache` (the files read under a stable stamp), sealed under `key`
    // when there is one. The cache's files then hold their bytes in the buffer
    // they were written from, so that a large store's bytes are held once.
    // False when it could not be written, which loses nothing: the next load
    // reads the files.
    bool Write(LoadCache& cache, const StoreKey* key) const;
    // Makes the stored cache hold nothing of the files `names` (whose bytes
    // changed or are gone): a plain cache has their entries overwritten in
    // place, a sealed one is written again without them.
    // True when it holds none of them now, or there is none; false when it
    // could not be read with `key` or not be written, and so may still hold
    // them: the caller then removes it.
    bool Forget(std::span<const std::string> names, const StoreKey* key) const;

    const std::filesystem::path& Path() const { return m_name.path; }

private:
    std::filesystem::path m_folder;
    // The file's path and the digest of the data folder it is of.
    CacheFileName m_name;
};

} // namespace lk
