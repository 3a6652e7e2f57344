#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace lk {

class AccountRecord;

// How an import saves the accounts it added, once every line or row is read:
// many in one call, so that the disk is waited for once for each batch rather
// than once for each account. Says for each account, in their order, whether
// its file was written.
using SaveAddedAccounts = std::function<std::vector<bool>(std::span<AccountRecord* const>)>;

// How many accounts one call of a SaveAddedAccounts is given. A saver holds
// every file of its batch in memory until the disk has them all: a few
// thousand files keep that small and still wait for the disk seldom.
inline constexpr std::size_t kAccountsSavedTogether = 4'000;

// Saves `added` with `saveAll`, `batchSize` accounts at a time (the last batch
// may hold fewer), in their order. Says for each account whether it was saved;
// a saver that answers for fewer accounts than it was given saved none of the
// rest of its batch.
std::vector<bool> SaveInBatches(const SaveAddedAccounts& saveAll, std::span<AccountRecord* const> added,
                                std::size_t batchSize = kAccountsSavedTogether);

} // namespace lk
