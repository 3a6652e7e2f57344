#include "core/document/ConflictFields.h"

#include "core/editor/FormBoxes.h"
#include "core/store/AccountCopies.h"

#include <algorithm>

namespace lk {

std::vector<AccountField> DifferingFields(const AccountConflict& conflict)
{
    std::vector<AccountField> fields;
    if (conflict.versions.empty()) {
        return fields;
    }
    const AccountRecord& first = conflict.versions.front().record;
    const FormBoxes firstBoxes = ShownBoxes(first);
    const auto differs = [&](auto boxOf) {
        return std::any_of(conflict.versions.begin() + 1, conflict.versions.end(), [&](const AccountVersion& version) {
            return boxOf(ShownBoxes(version.record)) != boxOf(firstBoxes);
        });
    };
    const auto note = [&](AccountField field, auto boxOf) {
        if (differs(boxOf)) {
            fields.push_back(field);
        }
    };
    note(AccountField::Name, [](const FormBoxes& boxes) { return boxes.account; });
    note(AccountField::Url, [](const FormBoxes& boxes) { return boxes.url; });
    note(AccountField::UserName, [](const FormBoxes& boxes) { return boxes.userName; });
    note(AccountField::AccountId, [](const FormBoxes& boxes) { return boxes.accountId; });
    note(AccountField::Password, [](const FormBoxes& boxes) { return boxes.password; });
    note(AccountField::Comment, [](const FormBoxes& boxes) { return boxes.comment; });
    // Besides what the boxes show, the line carries more that may differ: a
    // version with the boxes' fields of the first that is still another account.
    const bool differsElsewhere =
        std::any_of(conflict.versions.begin() + 1, conflict.versions.end(), [&](const AccountVersion& version) {
            AccountRecord withFirstBoxes = version.record;
            withFirstBoxes.AccountName = first.AccountName;
            withFirstBoxes.Url = first.Url;
            withFirstBoxes.Comment = first.Comment;
            for (const std::size_t slot : {kPasswordSlot, kUserNameSlot, kAccountIdSlot}) {
                withFirstBoxes.Slots[slot].Value = first.Slots[slot].Value;
            }
            return !HoldsTheSameFields(withFirstBoxes, first);
        });
    if (differsElsewhere) {
        fields.push_back(AccountField::Other);
    }
    return fields;
}

} // namespace lk
