#pragma once

#include "core/document/AccountConflict.h"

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

// The fields in which the versions of `conflict` are not all alike, in that
// order. The use count is never among them: it differs without any conflict.
std::vector<AccountField> DifferingFields(const AccountConflict& conflict);

} // namespace lk
