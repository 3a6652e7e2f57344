#pragma once

#include "core/cache/LoadCacheFile.h"
#include "core/document/IndexedListing.h"
#include "core/platform/Folders.h"

#include <filesystem>
#include <future>
#include <optional>
#include <string>

namespace lk {

// A store's first listing from its account index, made on a thread of its own
// while a window is still being built: the window's first refresh takes it
// instead of listing the folder then. It is what that refresh would have
// listed a moment earlier, so whatever changes the folder after it must bring
// the window a notice: the window watches the folder, every file's writes
// included, before this begins.
class ListingAhead
{
public:
    // Begins listing the store of `folders` as `userName` reads it, from the
    // index kept in `cacheFolder`.
    ListingAhead(Folders folders, std::u16string userName, std::filesystem::path cacheFolder = LoadCacheFolder());
    ListingAhead(const ListingAhead&) = delete;
    ListingAhead& operator=(const ListingAhead&) = delete;
    // Waits for a listing not taken.
    ~ListingAhead() = default;

    // The listing, once made; nothing when the index could not stand for a
    // load (as ListFromIndex). Only once.
    [[nodiscard]] std::optional<IndexedListing> Take();

private:
    std::future<std::optional<IndexedListing>> m_listing;
};

} // namespace lk
