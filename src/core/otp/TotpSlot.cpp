#include "core/otp/TotpSlot.h"

#include "core/otp/Base32Secret.h"
#include "core/otp/TotpUri.h"
#include "core/platform/WipeMemory.h"

namespace lk {

namespace {

using SecretField = decltype(FieldSlot::Value);
using ParametersField = decltype(FieldSlot::Name);

static_assert(SecretField::kMostBytes == kTotpMostSecretCharacters,
              "a two-factor secret is limited to what the slot's value holds");

// The form shows its three login boxes for any count of 3 or more: the count an
// account falls back to when the one it had is not known.
constexpr std::uint32_t kFormSlotCount = 3;

bool HoldsText(const FieldSlot& slot)
{
    return !slot.Name.empty() || !slot.Label.empty() || !slot.Value.empty();
}

// Whatever the count says: every line carries the fourth slot and a Save of
// the form keeps it beyond the count, so text there is the user's even when
// the account does not count it. A flag alone counts only in a slot in use.
bool HoldsOtherData(const AccountRecord& record)
{
    const FieldSlot& slot = record.Slots[kTotpSlot];
    const bool holdsData = HoldsText(slot) || (record.SlotsInUse() > kTotpSlot && slot.Flag != 0);
    return holdsData && slot.Label.view() != kTotpSlotLabel;
}

} // namespace

bool HasTotpSecret(const AccountRecord& record)
{
    const FieldSlot& slot = record.Slots[kTotpSlot];
    return record.SlotsInUse() > kTotpSlot && slot.Label.view() == kTotpSlotLabel && !slot.Value.empty();
}

TotpReading ReadTotpSecret(const AccountRecord& record)
{
    if (!HasTotpSecret(record)) {
        return TotpReading::Refused("The account has no two-factor secret.");
    }
    const FieldSlot& slot = record.Slots[kTotpSlot];
    Base32Reading secret = NormalizeBase32Secret(slot.Value.view());
    if (!secret.Secret) {
        return TotpReading::Refused("The account's two-factor secret is damaged: " + secret.Refusal);
    }
    TotpReading reading = ReadTotpParameters(*secret.Secret, slot.Name.view());
    WipeMemory(secret.Secret->data(), secret.Secret->size());
    if (!reading) {
        return TotpReading::Refused("The account's two-factor settings are damaged: " + reading.Refusal);
    }
    return reading;
}

std::optional<std::string> StoreTotpSecret(AccountRecord& record, const TotpSetup& setup)
{
    const std::string parameters = FormatTotpParameters(setup);
    TotpReading checked = ReadTotpParameters("", parameters);
    if (!checked) {
        return checked.Refusal;
    }
    Base32Reading secret = NormalizeBase32Secret(setup.Secret);
    checked.Setup->Secret = std::move(secret.Secret).value_or(std::string());
    if (checked.Setup->Secret.empty()) {
        return secret.Refusal;
    }
    if (!ParametersField::Fits(parameters)) {
        return "The issuer's name is too long: the code's settings must fit in " +
               std::to_string(ParametersField::kMostBytes) + " characters.";
    }
    if (HoldsOtherData(record)) {
        return std::string("The account's fourth login field already holds other data, which a two-factor secret "
                           "would replace.");
    }
    FieldSlot& slot = record.Slots[kTotpSlot];
    if (!HasTotpSecret(record)) {
        slot.Flag = static_cast<std::int32_t>(record.SlotsInUse());
    }
    slot.Label = kTotpSlotLabel;
    slot.Value = checked.Setup->Secret;
    slot.Name = parameters;
    record.SlotCount = kSlotCount;
    return std::nullopt;
}

bool RemoveTotpSecret(AccountRecord& record)
{
    if (!HasTotpSecret(record)) {
        return false;
    }
    FieldSlot& slot = record.Slots[kTotpSlot];
    const bool countKnown = slot.Flag >= 1 && slot.Flag <= static_cast<std::int32_t>(kSlotCount);
    // An account that had no login field in use was not listed; with the
    // secret it was. Removing the secret must not make it vanish from the
    // trees, so it keeps the form's count then, as it does when a file from
    // elsewhere says nothing of the count before.
    record.SlotCount = countKnown ? static_cast<std::uint32_t>(slot.Flag) : kFormSlotCount;
    slot = FieldSlot{};
    return true;
}

} // namespace lk
