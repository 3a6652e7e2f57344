/*
 * Tells in which fields the versions of a conflicting account differ, and what each version holds
 * of the two-factor secret. DifferingFields compares each version with the first in three passes.
 * It checks the shown boxes field by field, then the two-factor secret, then everything else on
 * the record. For that last pass it copies the first version's box fields onto each other version
 * and compares the whole records. TwoFactorOfVersions measures each version's secret against the
 * first version that holds one, and TwoFactorText names each result.
 */
#include "core/document/ConflictFields.h"

#include "core/editor/FormBoxes.h"
#include "core/otp/TotpSlot.h"
#include "core/store/AccountCopies.h"

#include <algorithm>

namespace lk {
namespace {

// Whether two versions hold the same two-factor secret with the same settings,
// or neither holds one.
bool HoldSameTwoFactor(const AccountRecord& a, const AccountRecord& b)
{
    // When neither version holds a secret, the slots are not compared at all.
    const bool aHolds = HasTotpSecret(a);
    if (aHolds != HasTotpSecret(b)) {
        return false;
    }
    const FieldSlot& aSlot = a.Slots[kTotpSlot];
    const FieldSlot& bSlot = b.Slots[kTotpSlot];
    // A secret counts as the same only when both the slot's value and its name match.
    return !aHolds || (aSlot.Value == bSlot.Value && aSlot.Name == bSlot.Name);
}

// The version as it would be without its two-factor secret: the secret is
// compared on its own, and the login field count it raises is no other field.
AccountRecord WithoutTwoFactor(const AccountRecord& record)
{
    AccountRecord without = record;
    // The removal's result is dropped; only the stripped copy is needed.
    static_cast<void>(RemoveTotpSecret(without));
    return without;
}

} // namespace

const BoxField* BoxFieldOf(AccountField field)
{
    // A plain search of the six entries, by field.
    const auto found = std::find_if(kBoxFields.begin(), kBoxFields.end(),
                                    [&](const BoxField& boxField) { return boxField.field == field; });
    return found == kBoxFields.end() ? nullptr : &*found;
}

std::vector<AccountField> DifferingFields(const AccountConflict& conflict)
{
    std::vector<AccountField> fields;
    // The early return also keeps front() and begin() + 1 below from reaching into an empty
    // vector.
    if (conflict.versions.empty()) {
        return fields;
    }
    const AccountRecord first = WithoutTwoFactor(conflict.versions.front().record);
    std::vector<FormBoxes> shown;
    shown.reserve(conflict.versions.size());
    for (const AccountVersion& version : conflict.versions) {
        shown.push_back(ShownBoxes(version.record));
    }
    for (const BoxField& boxField : kBoxFields) {
        const std::u16string FormBoxes::*box = boxField.box;
        // A single version never differs, since the range from begin() + 1 is then empty. The
        // fields come out in kBoxFields order, then TwoFactor, then Other.
        if (std::any_of(shown.begin() + 1, shown.end(),
                        [&](const FormBoxes& boxes) { return boxes.*box != shown.front().*box; })) {
            fields.push_back(boxField.field);
        }
    }
    if (std::any_of(conflict.versions.begin() + 1, conflict.versions.end(), [&](const AccountVersion& version) {
            return !HoldSameTwoFactor(version.record, conflict.versions.front().record);
        })) {
        fields.push_back(AccountField::TwoFactor);
    }
    // Besides what the boxes show, the line carries more that may differ: a
    // version with the boxes' fields of the first that is still another account.
    const bool differsElsewhere =
        std::any_of(conflict.versions.begin() + 1, conflict.versions.end(), [&](const AccountVersion& version) {
            // For example, a second version that changed the password and a hidden field was
            // flagged for Password above. After the first's password is copied in here, the
            // records still differ by the hidden field, so Other is added too.
            AccountRecord withFirstBoxes = WithoutTwoFactor(version.record);
            withFirstBoxes.AccountName = first.AccountName;
            withFirstBoxes.Url = first.Url;
            withFirstBoxes.Comment = first.Comment;
            // Only these three login slots have boxes. Any other slot keeps the version's own
            // value and so counts toward Other.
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

std::vector<TwoFactorHeld> TwoFactorOfVersions(const AccountConflict& conflict)
{
    // When no version holds a secret, firstSet is the end. Every version then takes the NotSet
    // branch, so it is never dereferenced.
    const auto firstSet = std::find_if(conflict.versions.begin(), conflict.versions.end(),
                                       [](const AccountVersion& version) { return HasTotpSecret(version.record); });
    std::vector<TwoFactorHeld> held;
    held.reserve(conflict.versions.size());
    for (const AccountVersion& version : conflict.versions) {
        if (!HasTotpSecret(version.record)) {
            held.push_back(TwoFactorHeld::NotSet);
        } else {
            held.push_back(HoldSameTwoFactor(version.record, firstSet->record) ? TwoFactorHeld::Set
                                                                               : TwoFactorHeld::Another);
        }
    }
    return held;
}

std::string_view TwoFactorText(TwoFactorHeld held)
{
    switch (held) {
    case TwoFactorHeld::NotSet:
        return "not set";
    case TwoFactorHeld::Set:
        return "set";
    case TwoFactorHeld::Another:
        return "another secret";
    }
    // Reached only for a value outside the three enumerators, and gives an empty view.
    return {};
}

} // namespace lk
