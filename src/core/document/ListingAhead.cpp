/*
 * Runs AccountStore::FirstListFromIndex on its own thread from construction, or deferred to Take
 * when no thread can be had; Take hands over the result once, waiting for it if needed.
 */
#include "core/document/ListingAhead.h"

#include "core/document/AccountStore.h"

#include <system_error>
#include <utility>

namespace lk {

ListingAhead::ListingAhead(Folders folders, std::u16string userName, std::filesystem::path cacheFolder)
{
    // The lambda owns its inputs, so the thread reads nothing the caller still holds.
    auto list = [folders = std::move(folders), userName = std::move(userName), cacheFolder = std::move(cacheFolder)] {
        return AccountStore::FirstListFromIndex(folders, userName, cacheFolder);
    };
    try {
        m_listing = std::async(std::launch::async, list);
    } catch (const std::system_error&) {
        // No thread to be had: listed when taken, as without this.
        m_listing = std::async(std::launch::deferred, std::move(list));
    }
}

std::optional<IndexedListing> ListingAhead::Take()
{
    // A deferred listing runs here, on the caller's thread.
    return m_listing.get();
}

} // namespace lk
