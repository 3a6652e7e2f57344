/*
 * Reacts to a store whose protection was changed by another program, before anything is saved.
 * With the key file gone and protected files still present, it reports an error and refuses the
 * save. With the key file gone and no protected files, it warns, drops the key and lets the save
 * go on. With a key file present, it warns, asks for the master password through
 * UnlockStoreForWindow and installs the new key.
 */
#include "gui/shell/StoreKeyRenewal.h"

#include "core/document/StoreProtection.h"
#include "core/ports/Captions.h"
#include "core/ports/DesktopPort.h"
#include "core/protect/ProtectionKeyFile.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/StoreUnlock.h"

namespace lk {

bool RenewStoreKey(CReaderApp& app)
{
    const std::filesystem::path& data = app.GetFolders().data;
    DesktopPort& desktop = app.Desktop();
    if (!ProtectionKeyFile::ExistsIn(data)) {
        if (HoldsProtectedAccountFiles(data)) {
            desktop.ShowMessage(u"The key file Protection.key is missing, though the data folder holds protected "
                                u"account files. Nothing is written until it is put back.",
                                kErrorCaption, DesktopPort::Owner::MainWindow);
            return false;
        }
        desktop.ShowMessage(u"Another program has removed the protection of the store. Accounts are saved "
                            u"without encryption from now on.",
                            kWarningCaption, DesktopPort::Owner::MainWindow);
        // No key from now on: the documents are saved without encryption.
        app.UseStoreKey(std::nullopt);
        return true;
    }
    desktop.ShowMessage(u"Another program has changed the protection of the store since it was unlocked here. "
                        u"Nothing has been saved yet: enter the master password that opens the store now.",
                        kWarningCaption, DesktopPort::Owner::MainWindow);
    StoreUnlocking unlocking = UnlockStoreForWindow(data, app.UnlockPrompt(), desktop);
    // Cancel, or an unlock without a key, leaves the store protected and no key to save with.
    if (!unlocking.unlocked || !unlocking.key) {
        return false;
    }
    app.UseStoreKey(std::move(unlocking.key));
    return true;
}

} // namespace lk
