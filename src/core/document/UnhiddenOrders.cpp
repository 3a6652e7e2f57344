#include "core/document/UnhiddenOrders.h"

#include "core/explorer/ListingRule.h"
#include "core/platform/RadixSort.h"
#include "core/store/NameSortKey.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace lk {
namespace {

// Each account's name as a sort by name compares it.
std::vector<NameSortKey> NameKeysOf(std::span<const IndexedAccount> accounts)
{
    std::size_t common = accounts.empty() ? 0 : accounts.front().name.size();
    for (const IndexedAccount& account : accounts) {
        common = CommonNamePrefix(accounts.front().name, account.name, common);
    }
    std::vector<NameSortKey> keys;
    keys.reserve(accounts.size());
    for (const IndexedAccount& account : accounts) {
        keys.push_back(NameSortKeyOf(account.name, common));
    }
    return keys;
}

// The places 0 .. count - 1 in the order `before` gives them, made from
// `nearly`: its places first, each once, with the others sorted and merged in;
// sorted whole when that is not the order.
template <class Before>
std::vector<std::uint32_t> SortedFrom(std::size_t count, std::span<const std::uint32_t> nearly, const Before& before)
{
    std::vector<bool> guessed(count);
    std::vector<std::uint32_t> guess;
    guess.reserve(count);
    for (const std::uint32_t place : nearly) {
        if (place < count && !guessed[place]) {
            guessed[place] = true;
            guess.push_back(place);
        }
    }
    std::vector<std::uint32_t> rest;
    for (std::uint32_t place = 0; place < count; ++place) {
        if (!guessed[place]) {
            rest.push_back(place);
        }
    }
    std::sort(rest.begin(), rest.end(), before);
    std::vector<std::uint32_t> sorted(count);
    std::merge(guess.begin(), guess.end(), rest.begin(), rest.end(), sorted.begin(), before);
    if (!std::is_sorted(sorted.begin(), sorted.end(), before)) {
        std::sort(sorted.begin(), sorted.end(), before);
    }
    return sorted;
}

// Every place of `accounts`, by name and then by place, starting from `nearly`.
std::vector<std::uint32_t> PlacesByName(std::span<const IndexedAccount> accounts, std::span<const std::uint32_t> nearly)
{
    const std::vector<NameSortKey> keys = NameKeysOf(accounts);
    return SortedFrom(accounts.size(), nearly, [&](std::uint32_t a, std::uint32_t b) {
        return keys[a] < keys[b] || (!(keys[b] < keys[a]) && a < b);
    });
}

// `byName` by use count, the larger first, and by name order among equal ones.
std::vector<std::uint32_t> PlacesByUse(std::span<const IndexedAccount> accounts, std::vector<std::uint32_t> byName)
{
    // Taken in listing order, where the accounts lie one after the other.
    std::vector<std::uint32_t> inverted;
    inverted.reserve(accounts.size());
    for (const IndexedAccount& account : accounts) {
        inverted.push_back(~account.file->useCount);
    }
    RadixSortByKey(byName, 32, [&](std::uint32_t place) { return inverted[place]; });
    return byName;
}

// Those of `places` whose accounts `listed` marks, in their order.
std::vector<std::uint32_t> ListedOf(const std::vector<bool>& listed, const std::vector<std::uint32_t>& places)
{
    std::vector<std::uint32_t> kept;
    kept.reserve(places.size());
    std::copy_if(places.begin(), places.end(), std::back_inserter(kept),
                 [&](std::uint32_t place) { return listed[place]; });
    return kept;
}

// Each pass gives every account but the first its place in the order the pass
// began with: the last began with the use order, the two before it with the
// name order, the first with the listing order. The first of a pass keeps what
// the pass before gave it, and the first of them all what its file holds.
std::int32_t SortIndexAfterPasses(std::size_t useRank, std::size_t nameRank, std::size_t place,
                                  std::int32_t fileSortIndex)
{
    for (const std::size_t inFront : {useRank, nameRank, place}) {
        if (inFront > 0) {
            return static_cast<std::int32_t>(inFront);
        }
    }
    return fileSortIndex;
}

} // namespace

AccountOrders OrderUnhiddenAccounts(std::span<const IndexedAccount> accounts,
                                    std::span<const std::uint32_t> nearlyByName)
{
    const std::vector<std::uint32_t> byName = PlacesByName(accounts, nearlyByName);
    AccountOrders orders;
    orders.list = PlacesByUse(accounts, byName);
    std::vector<bool> listed;
    listed.reserve(accounts.size());
    for (const IndexedAccount& account : accounts) {
        listed.push_back(IsListedWith(account.file->hidden, account.file->slotCount != 0, !account.name.empty()));
    }
    orders.alphabet = ListedOf(listed, byName);
    orders.frequency = ListedOf(listed, orders.list);
    // Every account but the first by use stands where the use order has it.
    orders.sortIndexes.resize(accounts.size());
    for (std::size_t rank = 1; rank < orders.list.size(); ++rank) {
        orders.sortIndexes[orders.list[rank]] = static_cast<std::int32_t>(rank);
    }
    if (!orders.list.empty()) {
        const std::uint32_t first = orders.list.front();
        const auto nameRank = static_cast<std::size_t>(std::find(byName.begin(), byName.end(), first) - byName.begin());
        orders.sortIndexes[first] = SortIndexAfterPasses(0, nameRank, first, accounts[first].file->sortIndex);
    }
    return orders;
}

std::int32_t SortIndexAmongUnhidden(std::span<const IndexedAccount> accounts, std::size_t place)
{
    // In front by name lie the accounts of a smaller name, or of the same name
    // listed before; in front by use those used more, or as much and in front
    // by name.
    const IndexedAccount& account = accounts[place];
    const std::uint32_t uses = account.file->useCount;
    std::size_t inFrontByName = 0;
    std::size_t inFrontByUse = 0;
    for (std::size_t other = 0; other < accounts.size(); ++other) {
        const IndexedAccount& each = accounts[other];
        const bool byName = each.name < account.name || (each.name == account.name && other < place);
        inFrontByName += byName ? 1 : 0;
        inFrontByUse += each.file->useCount > uses || (each.file->useCount == uses && byName) ? 1 : 0;
    }
    return SortIndexAfterPasses(inFrontByUse, inFrontByName, place, account.file->sortIndex);
}

} // namespace lk
