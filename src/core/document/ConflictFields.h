#pragma once

#include "core/document/AccountConflict.h"
#include "core/editor/FormBoxes.h"

#include <array>
#include <string_view>
#include <vector>

namespace lk {

// The fields in which versions of an account can differ: the form's boxes in
// their order, the two-factor secret, and what the form does not show (the
// login fields beyond the three boxes, the hidden fields of the line).
enum class AccountField
{
    Name,
    Url,
    UserName,
    AccountId,
    Password,
    Comment,
    TwoFactor,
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

// The entry of kBoxFields for `field`; none for TwoFactor and Other, which no
// box shows.
const BoxField* BoxFieldOf(AccountField field);

// How the two-factor secret is named beside the boxes, and its key in JSON.
inline constexpr std::string_view kTwoFactorLabel = "Two-factor code";
inline constexpr std::string_view kTwoFactorKey = "twoFactor";

// The fields in which the versions of `conflict` are not all alike, in that
// order. The use count is never among them: it differs without any conflict.
std::vector<AccountField> DifferingFields(const AccountConflict& conflict);

// What a version holds of the two-factor secret, told without the secret: none,
// the first secret found among the versions (the account's own file first), or
// one that differs from it.
enum class TwoFactorHeld
{
    NotSet,
    Set,
    Another,
};

// For each version of `conflict`, in order.
std::vector<TwoFactorHeld> TwoFactorOfVersions(const AccountConflict& conflict);

// "not set", "set" or "another secret".
std::string_view TwoFactorText(TwoFactorHeld held);

} // namespace lk
