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

// Keeps `setup` as the account's two-factor secret (or, without one, takes the
// secret out) and writes the account's file as a Save of the form does: under
// the store's checks of its protection, keeping the uses counted elsewhere
// meanwhile. `account` changes only when its file was written; a failed write
// is shown on the desktop with the form as owner.
[[nodiscard]] TwoFactorSave SaveTwoFactorSecret(CReaderDoc& document, AccountRecord& account,
                                                const std::optional<TotpSetup>& setup);

} // namespace lk
