#pragma once

#include "core/explorer/ListingRule.h"

#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountRecord;

// The explorer's quick filter: an account matches when its name, its URL or its
// user name contains the filter's text, case ignored by full Unicode case
// folding. The user name counts only while its slot is in use, as the form
// shows it. An empty filter matches every account, so the trees stay as they
// are without one.
class AccountFilter
{
public:
    AccountFilter() = default;
    explicit AccountFilter(std::u16string_view text);

    bool IsEmpty() const { return m_folded.empty(); }
    bool Matches(const AccountRecord& record) const;
    // The same for an account known by these alone; `userName` empty unless its slot is in use.
    bool Matches(std::u16string_view name, std::string_view url, std::string_view userName) const;
    // The entries of `accounts` that match, in the same order.
    std::vector<AccountRecord*> Apply(const std::vector<AccountRecord*>& accounts) const;
    // The rows of `listing` that match, in the same order, their names still
    // in the listing's block.
    TreeListing Apply(const TreeListing& listing) const;

private:
    // Whether the text (UTF-16, or 8-bit as the store keeps it) holds the filter, case folded.
    template <class Char> bool Contains(std::basic_string_view<Char> text) const;

    std::u16string m_folded;
};

} // namespace lk
