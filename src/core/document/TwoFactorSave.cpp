#include "core/document/TwoFactorSave.h"

#include "core/document/CReaderDoc.h"
#include "core/editor/EditorTexts.h"
#include "core/otp/TotpSlot.h"

namespace lk {

TwoFactorSave SaveTwoFactorSecret(CReaderDoc& document, AccountRecord& account, const std::optional<TotpSetup>& setup)
{
    // A working copy, so that a refusal or a failed write leaves the account as
    // its file still holds it.
    AccountRecord copy = account;
    if (setup) {
        if (std::optional<std::string> refusal = StoreTotpSecret(copy, *setup)) {
            return {TwoFactorSave::Outcome::Refused, std::move(*refusal)};
        }
    } else if (!RemoveTotpSecret(copy)) {
        return {TwoFactorSave::Outcome::Unchanged, {}};
    }
    const StoreWrite written = document.SaveAccountKeepingUses(copy, 0);
    if (!written) {
        document.Desktop().ShowFailure(kSaveFailedMessage, written.cause, kErrorCaption, DesktopPort::Owner::Form);
        return {TwoFactorSave::Outcome::WriteFailed, {}};
    }
    account = copy;
    return {TwoFactorSave::Outcome::Saved, {}};
}

} // namespace lk
