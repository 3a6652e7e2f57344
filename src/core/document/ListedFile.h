#pragma once

#include "core/store/AccountFile.h"
#include "core/store/AccountRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lk {

class StoreKey;

// What one listed file of the data folder gives a load.
enum class ListedFileYield
{
    // An account.
    Account,
    // No account: not an account file, a line that does not parse, no stem, or
    // the legacy combined file waiting for its conversion.
    Nothing,
    // A protected file that did not open: named to the user, never passed over.
    Unopened,
    // Shorter than a header: skipped, and the load says so.
    Short,
};

// Decodes the bytes of the listed file `name` as every load does. `content`
// goes from file to file (it holds the last file's text: wipe it once done).
// With Account, `record` holds the account: its stem from the file's name when
// its line has none, marked when a protected store (`key`) found it only
// scrambled; and `stray` says whether the file may be a copy of another
// file's account.
ListedFileYield ReadListedFile(std::span<const std::uint8_t> bytes, std::u16string_view userName, const StoreKey* key,
                               const std::string& name, AccountFileContent& content, AccountRecord& record,
                               bool& stray);

} // namespace lk
