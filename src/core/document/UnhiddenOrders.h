#pragma once

#include "core/cache/AccountIndex.h"
#include "core/document/IndexedListing.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace lk {

// The orders that OrderAccounts gives `accounts` (in listing order) when none
// of them is hidden, made without the passes: then each pass is a stable sort,
// and the orders are those of two keys, the name and then the place, and the
// use count (the larger first) and then those. `nearlyByName` is where the
// name order is looked for first: places of `accounts`, each at most once, in
// about that order (the orders of a little while ago, before a few accounts
// changed). The accounts it leaves out are sorted and merged in, and what
// comes of it is checked and sorted whole when not in order, so a wrong
// guess costs time but never changes the orders.
AccountOrders OrderUnhiddenAccounts(std::span<const IndexedAccount> accounts,
                                    std::span<const std::uint32_t> nearlyByName);

// The SortIndex the passes give the account at `place` of `accounts` (in
// listing order) when none of them is hidden, without ordering them all: a
// save needs only its own account's. Its places in the two orders are counts
// of the accounts in front of it.
std::int32_t SortIndexAmongUnhidden(std::span<const IndexedAccount> accounts, std::size_t place);

} // namespace lk
