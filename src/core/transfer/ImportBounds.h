#pragma once

#include <cstddef>
#include <string_view>

namespace lk {

class AccountLineText;

// The most accounts one import takes in. Every account it adds is held in
// memory until all of them are saved, and the store has to list them all
// afterwards; a file that holds more is refused whole, before anything is
// added, rather than read until memory runs out. As many as the largest
// stores the program is measured with.
inline constexpr std::size_t kMostImportedAccounts = 100'000;

// Whether an import file is within what one import takes in.
enum class ImportBound
{
    Within,
    TooManyAccounts, // more account rows or account lines than kMostImportedAccounts
    RowTooWide,      // a CSV row with more fields than the reader keeps
};

// Reads a CSV file's text (the header first) without keeping more than a row
// at a time: rows whose fields are all empty do not count as accounts.
ImportBound CheckCsvBounds(std::string_view text);

// Counts the lines of an account-line text that would each bring an account
// (they parse, and are neither hidden nor nameless); text after the last line
// feed is not read, as the import does not read it.
ImportBound CheckAccountLineBounds(const AccountLineText& lines);
ImportBound CheckAccountLineBounds(std::u16string_view text);

} // namespace lk
