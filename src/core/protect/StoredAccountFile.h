#pragma once

#include "core/protect/StoreKey.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lk {

// The account files of a store as the store reads and writes them. Without a
// store key, every file is what it has always been: scrambled with the user's
// name, and a protected file is not an account (though it is told apart, to be
// named to the user). With the key of an unlocked protected store, a protected
// file is decrypted, a scrambled one (written by an older program into the same
// folder, or put there by someone else) still reads, and every write is
// protected unless the caller asks for the scrambled form.

// Reads the account file `fileName` of the data folder (its own name: a
// protected file opens only under the name it was written under).
AccountFileContent ReadStoredAccountFile(std::span<const std::uint8_t> bytes, std::u16string_view userName,
                                         const StoreKey* key, std::string_view fileName);
// The same into a caller's content, whose storage a scrambled file reuses.
void ReadStoredAccountFile(std::span<const std::uint8_t> bytes, std::u16string_view userName, const StoreKey* key,
                           std::string_view fileName, AccountFileContent& content);

// How a file is written in a store with a key.
enum class StoredForm
{
    AsTheStoreWrites, // protected when there is a key
    Scrambled,        // scrambled whatever the store: an account not taken in, written back as it was found
};

// The bytes of the account file for `record`, to be stored as `fileStem`
// followed by ".dat"; nothing when it cannot be encrypted (the save then fails
// and writes nothing).
std::optional<std::vector<std::uint8_t>> WriteStoredAccountFile(const AccountRecord& record,
                                                                std::u16string_view userName, const StoreKey* key,
                                                                std::string_view fileStem,
                                                                StoredForm form = StoredForm::AsTheStoreWrites);

} // namespace lk
