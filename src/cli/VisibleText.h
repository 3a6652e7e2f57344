#pragma once

#include <string>
#include <string_view>

namespace lk::cli {

// Text that came from the data folder (file names, account names, fields a
// folder-sync tool brought from another machine) as it may be written to a
// terminal: every control character, C0, DEL or C1 (in UTF-8 or as a lone
// byte), is written as \xNN, so no escape sequence reaches the terminal. A
// backslash is written twice, so that what is shown says which was which.
std::string VisibleText(std::string_view text);

// The same in double quotes, as messages name files and accounts: a name with
// blanks in it reads as one, and an empty one is seen.
std::string QuotedText(std::string_view text);

} // namespace lk::cli
