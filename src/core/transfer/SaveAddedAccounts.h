#pragma once

#include <functional>
#include <span>
#include <vector>

namespace lk {

class AccountRecord;

// How an import saves the accounts it added, once every line or row is read:
// in one call, so that the disk is waited for once rather than once for each
// account. Says for each account, in their order, whether its file was written.
using SaveAddedAccounts = std::function<std::vector<bool>(std::span<AccountRecord* const>)>;

} // namespace lk
