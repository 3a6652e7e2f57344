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

// The same, for a command that needs the account: when there is none, says so
// on `err` and returns null.
AccountRecord* RequireAccountNamed(Store& store, std::string_view name, std::ostream& err);

// The same for a command that only reads the account: when the store was listed
// from the account index, the account is read from its one file into `read`.
const AccountRecord* RequireAccountToRead(Store& store, std::string_view name, std::optional<AccountRecord>& read,
                                          std::ostream& err);

} // namespace lk::cli
