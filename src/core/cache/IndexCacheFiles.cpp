/*
 * Builds the three cache files of one data folder from the same two folders, and removes them
 * together.
 */
#include "core/cache/IndexCacheFiles.h"

#include <system_error>

namespace lk {

IndexCacheFiles::IndexCacheFiles(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder)
    : index(cacheFolder, dataFolder), listing(cacheFolder, dataFolder), orders(cacheFolder, dataFolder)
{}

void IndexCacheFiles::RemoveAll() const
{
    for (const std::filesystem::path& path : {index.Path(), listing.Path(), orders.Path()}) {
        // Errors are ignored, so a removal is tried for each path.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

} // namespace lk
