#pragma once

#include "core/document/AccountConflict.h"
#include "core/editor/FormBoxes.h"

#include <array>
#include <string_view>
#include <vector>

namespace lk {

// The fields in which versions of an account can differ: the form's boxes in
// their order, and what the form does not show (the login fields beyond the
// three boxes, the hidden fields of the line).
enum class AccountField
{
    Name,
    Url,
    UserName,
    AccountId,
    Password,
    Comment,
    Other,
};

// A field the form shows in a box: its label as the form and `show` name it,
// its key in JSON output, and the box that shows it.
struct BoxField
{
    AccountField field;
    std::string_view label;
    std::string_view key;
    std::u16string FormBoxes::*box;
};

// The fields of the boxes, in the form's order.
inline constexpr std::array<BoxField, 6> kBoxFields = {{
    {AccountField::Name, "Account", "name", &FormBoxes::account},
    {AccountField::Url, "URL", "url", &FormBoxes::url},
    {AccountField::UserName, "User Name", "userName", &FormBoxes::userName},
    {AccountField::AccountId, "Account ID", "accountId", &FormBoxes::accountId},
    {AccountField::Password, "Password", "password", &FormBoxes::password},
    {AccountField::Comment, "Comment", "comment", &FormBoxes::comment},
}};

// The entry of kBoxFields for `field`; none for Other, which no box shows.
const BoxField* BoxFieldOf(AccountField field);

// The fields in which the versions of `conflict` are not all alike, in that
// order. The use count is never among them: it differs without any conflict.
std::vector<AccountField> DifferingFields(const AccountConflict& conflict);

} // namespace lk
