#pragma once

#include "core/cache/AccountIndexFile.h"
#include "core/cache/AccountOrdersFile.h"
#include "core/cache/FolderListingFile.h"

#include <filesystem>

namespace lk {

// What a command that lists from the account index keeps of one data folder
// beside its load cache: the index, the folder's listing, the last orders
// made. Only a store without protection keeps them: they hold the accounts'
// names in plain text.
struct IndexCacheFiles
{
    IndexCacheFiles(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder);

    // Removes all three, as when the store becomes protected.
    void RemoveAll() const;

    AccountIndexFile index;
    FolderListingFile listing;
    AccountOrdersFile orders;
};

} // namespace lk
