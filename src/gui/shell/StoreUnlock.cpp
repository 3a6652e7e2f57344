/*
 * Asks for the master password until the store unlocks. Without a key file it unlocks at once,
 * with no key and no prompt. Only a wrong password asks again; Cancel, a damaged key file or any
 * other outcome ends with unlocked false.
 */
#include "gui/shell/StoreUnlock.h"

#include "core/document/StoreProtection.h"
#include "core/ports/Captions.h"
#include "core/ports/DesktopPort.h"
#include "core/protect/ProtectionKeyFile.h"
#include "gui/toolkit/KeyDerivationNotice.h"

#include <QApplication>

namespace lk {

StoreUnlocking UnlockStoreForWindow(const std::filesystem::path& dataFolder, const MasterPasswordPrompt& prompt,
                                    DesktopPort& desktop)
{
    StoreUnlocking unlocking;
    if (!ProtectionKeyFile::ExistsIn(dataFolder)) {
        unlocking.unlocked = true;
        return unlocking;
    }
    for (;;) {
        const std::optional<SecretBuffer> password = prompt();
        if (!password) {
            return unlocking;
        }
        // The notice lives only inside this lambda, so it has closed before any message below is
        // shown.
        UnlockResult result = [&] {
            const KeyDerivationNotice notice(QApplication::activeWindow(),
                                             "Deriving the key from the master password to unlock the store...");
            return notice.Run([&] { return UnlockStore(dataFolder, *password); });
        }();
        switch (result.outcome) {
        case ProtectionOutcome::Done:
            unlocking.unlocked = true;
            unlocking.key = std::move(result.key);
            return unlocking;
        case ProtectionOutcome::WrongPassword:
            desktop.ShowMessage(u"The master password is not correct.", kErrorCaption, DesktopPort::Owner::None);
            break;
        case ProtectionOutcome::DamagedKeyFile:
            desktop.ShowMessage(u"The key file Protection.key is damaged; the store cannot be unlocked.", kErrorCaption,
                                DesktopPort::Owner::None);
            return unlocking;
        default:
            desktop.ShowMessage(u"The store could not be unlocked.", kErrorCaption, DesktopPort::Owner::None);
            return unlocking;
        }
    }
}

} // namespace lk
