#pragma once

#include <string>
#include <string_view>

namespace lk::cli {

// The line that list and search print for an account: its name, then the marks
// of an account whose file is not protected in a protected store and of one in
// conflict. Made in `line`, which a listing keeps from account to account.
const std::string& ListedLine(std::u16string_view name, bool notProtected, bool inConflict, std::string& line);

} // namespace lk::cli
