#include "core/document/TwoFactorSave.h"

#include "core/document/CReaderDoc.h"
#include "core/editor/EditorTexts.h"
#include "core/otp/TotpSlot.h"

namespace lk {

TwoFactorSave ChangeTwoFactorSecret(AccountRecord& account, const std::optional<TotpSetup>& setup)
{
    if (!setup) {
        return {RemoveTotpSecret(account) ? TwoFactorSave::Outcome::Saved : TwoFactorSave::Outcome::Unchanged, {}};
    }
    if (std::optional<std::string> refusal = StoreTotpSecret(account, *setup)) {
        return {TwoFactorSave::Outcome::Refused, std::move(*refusal)};
    }
    return {TwoFactorSave::Outcome::Saved, {}};
}

TwoFactorSave SaveTwoFactorSecret(CReaderDoc& document, AccountRecord& account, const std::optional<TotpSetup>& setup)
{
    // The account in memory may be older than its file: a dialog stays open
    // while the secret is fetched, long enough for a sync to bring a change
    // made elsewhere. Writing the old fields back would undo that change on
    // every machine, so the secret goes into the file's version, read under
    // the lock that the write holds too.
    const StoreLock lock = document.Store().LockStore();
    // A working copy, so that a refusal or a failed write leaves the account as
    // it was.
    AccountRecord copy = account;
    AccountRecord stored = account;
    // A file now only scrambled where the account was protected (or the other
    // way round) is not taken in on a secret's account: the user's version is.
    if (document.Store().ReloadAccount(stored) && stored.NotProtected == account.NotProtected) {
        copy = stored;
    }
    if (TwoFactorSave changed = ChangeTwoFactorSecret(copy, setup); changed.outcome != TwoFactorSave::Outcome::Saved) {
        return changed;
    }
    const StoreWrite written = document.Store().SaveAccountKeepingUses(copy, 0);
    if (!written) {
        document.Desktop().ShowFailure(kSaveFailedMessage, written.cause, kErrorCaption, DesktopPort::Owner::Form);
        return {TwoFactorSave::Outcome::WriteFailed, {}};
    }
    account = copy;
    return {TwoFactorSave::Outcome::Saved, {}};
}

} // namespace lk
