#pragma once

#include "core/otp/TotpSetup.h"

#include <optional>
#include <string>

namespace lk {

class AccountRecord;
class CReaderDoc;

// How keeping or removing an account's two-factor secret ended.
struct TwoFactorSave
{
    enum class Outcome
    {
        Saved,       // the account's file was written
        Unchanged,   // there was no secret to remove: nothing written
        Refused,     // the account cannot keep this secret: `refusal` says why, nothing written
        WriteFailed, // the file could not be written; the error has been shown
    };
    Outcome outcome = Outcome::Unchanged;
    std::string refusal;
};

// Keeps `setup` in `account` as its two-factor secret (or, without one, takes
// the secret out), in memory only. Saved here means changed, not yet written;
// Unchanged and Refused leave `account` as it was.
[[nodiscard]] TwoFactorSave ChangeTwoFactorSecret(AccountRecord& account, const std::optional<TotpSetup>& setup);

// ChangeTwoFactorSecret, then writes the account's file. The change is made,
// under the store lock, to the account as its file holds it now: whatever
// another process or a folder-sync tool wrote meanwhile (a new password, uses
// counted elsewhere) stays, and only the secret is new. `account` becomes what
// was written when the file was written, and stays as it was otherwise; a
// failed write is shown on the desktop with the form as owner.
[[nodiscard]] TwoFactorSave SaveTwoFactorSecret(CReaderDoc& document, AccountRecord& account,
                                                const std::optional<TotpSetup>& setup);

} // namespace lk
