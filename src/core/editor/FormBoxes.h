#pragma once

#include "core/store/FieldReadLimits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

class AccountRecord;

// The texts of the form's six boxes, as UTF-16, in the form's tab order. The
// form reads its boxes into this and hands it to the save and login rules; the
// rules never touch a widget.
struct FormBoxes
{
    std::u16string account;
    std::u16string url;
    std::u16string userName;
    std::u16string accountId;
    std::u16string password;
    std::u16string comment;

    friend bool operator==(const FormBoxes&, const FormBoxes&) = default;
};

// The six boxes in the form's tab order.
inline constexpr std::array<std::u16string FormBoxes::*, 6> kFormBoxOrder = {
    &FormBoxes::account,   &FormBoxes::url,      &FormBoxes::userName,
    &FormBoxes::accountId, &FormBoxes::password, &FormBoxes::comment,
};

// The boxes as a read of the form gives them: each text cut to its limit, never
// between the halves of a surrogate pair.
FormBoxes ApplyReadLimits(FormBoxes boxes);

// The boxes of `typed` whose text a save does not keep whole: longer than the
// box reads, or, as read, than the account's field holds. The form's boxes stop
// the typing at their limit; a writer without boxes says what it cut. Named as
// "name", "URL", "user name", "account ID", "password" and "comment".
std::vector<std::string_view> CutBoxes(const FormBoxes& typed);

// The texts that showing `record` puts into the boxes: a login box whose slot is
// beyond the record's SlotCount is empty, whatever the slot holds.
FormBoxes ShownBoxes(const AccountRecord& record);

// The SlotCount under which every filled login box of `boxes` shows again:
// `slotCount` raised to cover the highest slot a filled box is stored in, never
// lowered. A user name typed alone is not stored out of sight.
std::uint32_t SlotCountCovering(std::uint32_t slotCount, const FormBoxes& boxes);

// The boxes once the account they showed as `shown` has changed elsewhere to
// `stored`: a box the user edited keeps the typed text, every other box takes
// the account's new text, so that a Save writes back nothing the user did not
// change.
FormBoxes KeepEditsOver(const FormBoxes& shown, const FormBoxes& typed, const FormBoxes& stored);

} // namespace lk
