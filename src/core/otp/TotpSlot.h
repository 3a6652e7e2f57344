#pragma once

#include "core/otp/TotpSetup.h"
#include "core/store/AccountRecord.h"

#include <optional>
#include <string>
#include <string_view>

namespace lk {

// An account keeps its two-factor secret in its fourth slot, which every
// account file, line and transfer carries and the form never shows:
// `Label` "TOTP", `Value` the base32 secret, `Name` the parameters in query
// form. `SlotCount` is 4 while the secret is there, so that a Save of the form
// (which copies the slots in use) keeps it; the slot's `Flag` remembers the
// count the account had before, for when the secret is removed.
inline constexpr std::size_t kTotpSlot = 3;
inline constexpr std::string_view kTotpSlotLabel = "TOTP";

bool HasTotpSecret(const AccountRecord& record);

// The account's setup (its Label is empty: the account names the code), or why
// there is none or it cannot be used.
TotpReading ReadTotpSecret(const AccountRecord& record);

// Keeps `setup` in the account, replacing a secret it had. Returns why it was
// refused (a secret or settings too long for their fields, a fourth slot in use
// for something else), or nothing when it was kept. A refusal changes nothing.
std::optional<std::string> StoreTotpSecret(AccountRecord& record, const TotpSetup& setup);

// Takes the secret out and gives the account back the slot count it had
// before; false (and nothing changed) when it had none.
bool RemoveTotpSecret(AccountRecord& record);

} // namespace lk
