#include "core/document/ConflictFields.h"

#include "core/editor/FormBoxes.h"
#include "core/store/AccountCopies.h"

#include <algorithm>

namespace lk {

const BoxField* BoxFieldOf(AccountField field)
{
    const auto found = std::find_if(kBoxFields.begin(), kBoxFields.end(),
                                    [&](const BoxField& boxField) { return boxField.field == field; });
    return found == kBoxFields.end() ? nullptr : &*found;
}

std::vector<AccountField> DifferingFields(const AccountConflict& conflict)
{
    std::vector<AccountField> fields;
    if (conflict.versions.empty()) {
        return fields;
    }
    const AccountRecord& first = conflict.versions.front().record;
    std::vector<FormBoxes> shown;
    shown.reserve(conflict.versions.size());
    for (const AccountVersion& version : conflict.versions) {
        shown.push_back(ShownBoxes(version.record));
    }
    for (const BoxField& boxField : kBoxFields) {
        const std::u16string FormBoxes::*box = boxField.box;
        if (std::any_of(shown.begin() + 1, shown.end(),
                        [&](const FormBoxes& boxes) { return boxes.*box != shown.front().*box; })) {
            fields.push_back(boxField.field);
        }
    }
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
