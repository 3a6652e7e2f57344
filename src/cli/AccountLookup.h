#pragma once

#include "core/store/AccountRecord.h"

#include <optional>
#include <ostream>
#include <string_view>

namespace lk::cli {

class Store;

// The first account of the store's list whose name is `name` (8-bit text),
// exactly as the store's find-by-name compares, or null.
AccountRecord* FirstAccountNamed(Store& store, std::string_view name);

// The same, for a command that needs the account, with the store read whole.
// When there is none, the folder is looked at once more after a sync tool's
// gap (see CReaderDoc::WaitOutSyncGap); then, still without one, says so on
// `err` and returns null.
AccountRecord* RequireAccountNamed(Store& store, std::string_view name, std::ostream& err);

// The same for a command that works on the one account: when the store was
// listed from the account index, the account is read from its file into `read`
// (the list holds none), with the SortIndex a refresh gives it when `forSave`.
// A missing account is looked for once more after a sync tool's gap.
AccountRecord* RequireAccount(Store& store, std::string_view name, std::optional<AccountRecord>& read,
                              std::ostream& err, bool forSave);

} // namespace lk::cli
