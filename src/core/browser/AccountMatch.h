#pragma once

#include <string_view>
#include <vector>

namespace lk {

class AccountList;
class AccountRecord;

// The accounts of `list` that the explorer lists and whose URL admits the page
// by the origin rule, in the Frequency order: the most used first, equal counts
// by name, as the window's Frequency tab shows them.
std::vector<const AccountRecord*> AccountsForPage(const AccountList& list, std::string_view pageAddress);

} // namespace lk
