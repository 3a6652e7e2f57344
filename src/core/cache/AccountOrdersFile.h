#pragma once

#include "core/cache/AccountIndex.h"
#include "core/cache/PlainCacheFile.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

namespace lk {

// The file that keeps the last orders a command had to make of one data
// folder's accounts itself, beside the account index, with what they were
// made of. While the index is not kept anew after a change (see
// IndexedListing), the commands after the first that orders take them instead
// of ordering again. They are taken only for accounts alike in every key to
// those they were made of, and are not taken when damaged or of another folder.
class AccountOrdersFile
{
public:
    // The keys of the account at each place.
    using KeysAt = std::function<OrderingKeys(std::size_t place)>;

    AccountOrdersFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder);

    // The orders kept for `count` accounts whose keys `keysAt` gives: nothing
    // unless they were made of exactly those.
    [[nodiscard]] std::optional<AccountOrders> Read(std::size_t count, const KeysAt& keysAt) const;
    // Keeps `orders` as made of `count` accounts whose keys `keysAt` gives.
    // False when it could not be written, which loses nothing: the next command
    // orders again.
    bool Write(std::size_t count, const KeysAt& keysAt, const AccountOrders& orders) const;

    const std::filesystem::path& Path() const { return m_file.Path(); }

private:
    PlainCacheFile m_file;
};

} // namespace lk
