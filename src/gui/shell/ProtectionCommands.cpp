/*
 * Runs the four Tools commands that change or inspect the store's protection. Commands builds a
 * static table pairing each command id with its handler and its enable test, and Handles and
 * OnCommand both go through it, refusing everything while there is no main frame. Protect, Change
 * and Remove ask in MasterPasswordDialog, do the work in a separate CReaderDoc under a
 * KeyDerivationNotice, hand the application the worker's key or none through UseStoreKey, and
 * report any other outcome through the two Tell overloads, which turn a ProtectionOutcome into a
 * message.
 */
#include "gui/shell/ProtectionCommands.h"

#include "core/document/CReaderDoc.h"
#include "core/document/StoreProtection.h"
#include "core/platform/TextConversion.h"
#include "core/platform/UserName.h"
#include "core/ports/Captions.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountList.h"
#include "core/store/AccountRecord.h"
#include "gui/shell/BrowserSitesDialog.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CMainFrame.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/MasterPasswordDialog.h"
#include "gui/shell/WindowLock.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/KeyDerivationNotice.h"

namespace lk {
namespace {

constexpr std::u16string_view kWrongPassword = u"The master password is not correct.";
constexpr std::u16string_view kEmptyPassword = u"A master password must not be empty.";
constexpr std::u16string_view kPasswordsDiffer = u"The two new master passwords differ.";
constexpr std::u16string_view kDamagedKeyFile = u"The key file Protection.key is damaged; nothing changed.";
constexpr std::u16string_view kNotProtected = u"The store is not protected; nothing changed.";
// The fallback text both Protect and Remove pass to Tell when the work stops part way.
constexpr std::u16string_view kNotEveryFile = u"Not every account file could be written; the store loads as it is, "
                                              u"and running the command again finishes it.";
constexpr std::u16string_view kKeyFileMissing =
    u"The data folder holds protected account files, but the key file Protection.key is missing; nothing changed.";
constexpr std::u16string_view kChangeNotFinished =
    u"Not every account file could be encrypted again; the new master password opens the store, and changing "
    u"the master password again to the same one finishes it.";

// What an outcome other than Done tells.
std::u16string_view ProblemOf(ProtectionOutcome outcome, std::u16string_view failed)
{
    // Outcomes with a fixed message return it; the others return the caller's own text.
    switch (outcome) {
    case ProtectionOutcome::WrongPassword:
        return kWrongPassword;
    case ProtectionOutcome::DamagedKeyFile:
        return kDamagedKeyFile;
    case ProtectionOutcome::NotProtected:
        return kNotProtected;
    case ProtectionOutcome::KeyFileMissing:
        return kKeyFileMissing;
    case ProtectionOutcome::UnreadableFiles:
    case ProtectionOutcome::Done:
    case ProtectionOutcome::Failed:
        break;
    }
    return failed;
}

// What a result other than Done tells: the files that hold the command back by name.
std::u16string ProblemOf(const ProtectionResult& result, std::u16string_view failed)
{
    if (result.outcome != ProtectionOutcome::UnreadableFiles) {
        return std::u16string(ProblemOf(result.outcome, failed));
    }
    // With files a and b unreadable, the message is this heading, then each name on its own line
    // indented by four spaces, then the closing advice.
    std::u16string text = u"These protected account files do not open with the store's key:\n";
    for (const std::string& name : result.unreadableFiles) {
        text += u"    " + FromEightBit(name) + u"\n";
    }
    text += u"Nothing changed. Move them out of the data folder first: without the key they would never open again.";
    return text;
}

} // namespace

bool ProtectionCommands::IsProtected() const
{
    // Protection is judged by the key file in the data folder alone, not by whether the
    // application holds a key.
    return ProtectionKeyFile::ExistsIn(m_app.GetFolders().data);
}

bool ProtectionCommands::IsUnlocked() const
{
    const WindowLock* lock = m_app.Lock();
    // Needs a held key, and then either no lock object or one that is not locked; a missing lock
    // counts as unlocked.
    return m_app.HoldsStoreKey() && (lock == nullptr || !lock->IsLocked());
}

bool ProtectionCommands::CanChangeProtection() const
{
    return IsProtected() && IsUnlocked();
}

std::span<const CommandEntry<ProtectionCommands>> ProtectionCommands::Commands()
{
    // Protect is enabled only while the store is unprotected; Change, Remove and Browser Sites all
    // need a protected store that is unlocked. The lambdas capture nothing, so the table is built
    // once at compile time.
    static constexpr CommandEntry<ProtectionCommands> kTable[] = {
        {cmd::kProtectStore, [](ProtectionCommands& commands) { commands.OnProtect(); },
         [](const ProtectionCommands& commands) { return !commands.IsProtected(); }},
        {cmd::kChangeMasterPassword, [](ProtectionCommands& commands) { commands.OnChangeMasterPassword(); },
         [](const ProtectionCommands& commands) { return commands.CanChangeProtection(); }},
        {cmd::kRemoveProtection, [](ProtectionCommands& commands) { commands.OnRemoveProtection(); },
         [](const ProtectionCommands& commands) { return commands.CanChangeProtection(); }},
        {cmd::kBrowserSites, [](ProtectionCommands& commands) { commands.OnBrowserSites(); },
         [](const ProtectionCommands& commands) { return commands.CanChangeProtection(); }},
    };
    return kTable;
}

bool ProtectionCommands::Handles(int id) const
{
    // Every handler uses the main frame as a parent or for its status line without checking it, so
    // nothing is handled while it is null.
    return m_app.MainFrame() != nullptr && TableHandles(Commands(), *this, id);
}

bool ProtectionCommands::OnCommand(int id)
{
    // Only what Handles accepts is run, so a disabled command does nothing and returns false.
    return Handles(id) && RunFromTable(Commands(), *this, id);
}

void ProtectionCommands::Tell(std::u16string_view text) const
{
    m_app.Desktop().ShowMessage(text, kErrorCaption, DesktopPort::Owner::MainWindow);
}

void ProtectionCommands::Tell(const ProtectionResult& result, std::u16string_view failed) const
{
    // Failed goes to the file-failure message with result.failure; every other outcome becomes
    // text through ProblemOf.
    if (result.outcome == ProtectionOutcome::Failed) {
        m_app.Desktop().ShowFileFailure(failed, result.failure, kErrorCaption, DesktopPort::Owner::MainWindow);
        return;
    }
    Tell(ProblemOf(result, failed));
}

bool ProtectionCommands::AcceptsNewPassword(const MasterPasswordDialog::Typed& typed) const
{
    // Emptiness is checked first, so an empty new password is reported as empty even when the
    // repeat differs.
    if (typed.fresh.empty()) {
        Tell(kEmptyPassword);
        return false;
    }
    if (!SameSecret(typed.fresh, typed.repeated)) {
        Tell(kPasswordsDiffer);
        return false;
    }
    return true;
}

void ProtectionCommands::ShowStatus(const char* text) const
{
    m_app.MainFrame()->ShowStatus(text);
}

void ProtectionCommands::OnProtect()
{
    std::optional<MasterPasswordDialog::Typed> typed;
    // Cancel ends the command; a rejected new password opens a fresh dialog with empty entries.
    for (;;) {
        typed = MasterPasswordDialog::Ask(MasterPasswordDialog::Purpose::Protect, m_app.MainFrame());
        if (!typed) {
            return;
        }
        if (AcceptsNewPassword(*typed)) {
            break;
        }
    }
    // A document of its own does the work, so that no account window's list
    // changes under its form (nor is touched from the notice's thread); the
    // windows then get copies of its key.
    CReaderDoc worker(DocumentContext{m_app.GetFolders(), CurrentUserName(), &m_app.Desktop(), nullptr});
    ProtectionResult result;
    {
        // The notice lives only in this block, so it is gone before any result is told; Run takes
        // a lambda that reaches typed, worker and cost by reference.
        const KeyDerivationNotice notice(m_app.MainFrame(),
                                         "Deriving the key from the master password and encrypting every account...");
        const KeyDerivationCost cost = m_app.NewKeyCost();
        result = notice.Run([&] { return ProtectStore(worker.Store(), typed->fresh, cost); });
    }
    // The guarded buffers are dropped as soon as the work is done, before any message is shown.
    typed.reset();
    // A key file written makes the store protected, even when not every account
    // file could be rewritten yet: from now on every save writes protected.
    if (const StoreKey* key = worker.Store().GetStoreKey()) {
        // Copied because the worker is destroyed when this method returns.
        m_app.UseStoreKey(key->Copy());
    }
    if (result.outcome != ProtectionOutcome::Done) {
        Tell(result, kNotEveryFile);
        return;
    }
    ShowStatus("Every account file is now encrypted under the master password.");
}

// Each attempt opens a new dialog and builds a new worker; only a wrong current password leads to
// another attempt.
void ProtectionCommands::OnChangeMasterPassword()
{
    for (;;) {
        std::optional<MasterPasswordDialog::Typed> typed =
            MasterPasswordDialog::Ask(MasterPasswordDialog::Purpose::Change, m_app.MainFrame());
        if (!typed) {
            return;
        }
        if (!AcceptsNewPassword(*typed)) {
            continue;
        }
        // As for Protect, a document of its own re-encrypts the files; the
        // windows then get copies of the new key it ends with.
        CReaderDoc worker(DocumentContext{m_app.GetFolders(), CurrentUserName(), &m_app.Desktop(), nullptr});
        ProtectionResult result;
        {
            const KeyDerivationNotice notice(m_app.MainFrame(),
                                             "Deriving the keys from the master passwords and encrypting every "
                                             "account again...");
            const KeyDerivationCost cost = m_app.NewKeyCost();
            result =
                notice.Run([&] { return ChangeMasterPassword(worker.Store(), typed->current, typed->fresh, cost); });
        }
        // The worker's key is handed over before the outcome is checked, so a change that stops
        // part way still leaves the windows with the key the worker ends with.
        if (const StoreKey* key = worker.Store().GetStoreKey()) {
            m_app.UseStoreKey(key->Copy());
        }
        if (result == ProtectionOutcome::Done) {
            ShowStatus("The master password has been changed; every account file is encrypted under a new key.");
            return;
        }
        Tell(result, kChangeNotFinished);
        // Any other failure, for example a damaged key file, is told once and ends the command.
        if (result.outcome != ProtectionOutcome::WrongPassword) {
            return;
        }
    }
}

void ProtectionCommands::OnRemoveProtection()
{
    for (;;) {
        std::optional<MasterPasswordDialog::Typed> typed =
            MasterPasswordDialog::Ask(MasterPasswordDialog::Purpose::Remove, m_app.MainFrame());
        if (!typed) {
            return;
        }
        CReaderDoc worker(DocumentContext{m_app.GetFolders(), CurrentUserName(), &m_app.Desktop(), nullptr});
        ProtectionResult result;
        {
            const KeyDerivationNotice notice(m_app.MainFrame(), "Deriving the key from the master password and "
                                                                "writing every account without encryption...");
            // Unlike Protect and Change, no new key is made here, so no key cost is asked for.
            result = notice.Run([&] { return UnprotectStore(worker.Store(), typed->current); });
        }
        if (result == ProtectionOutcome::Done) {
            // Every account file reads without a key now: the documents drop
            // theirs, and their saves write as a store without protection does.
            m_app.UseStoreKey(std::nullopt);
            ShowStatus("Protection removed: every account file is written without encryption again.");
            return;
        }
        Tell(result, kNotEveryFile);
        if (result.outcome != ProtectionOutcome::WrongPassword) {
            return;
        }
    }
}

void ProtectionCommands::OnBrowserSites()
{
    // Evaluated when called, not when the dialog is built, so a store locked in the meantime
    // yields null.
    const auto key = [this]() -> const StoreKey* { return IsUnlocked() ? m_app.HeldStoreKey() : nullptr; };
    const auto nameOf = [this](std::string_view stem) -> std::u16string {
        // Only the first account window's document is searched; with no windows, or a stem not in
        // its list, the name is empty.
        const QList<CChildFrame*> children = m_app.MainFrame()->Children();
        if (children.isEmpty()) {
            return {};
        }
        for (const auto& record : children.front()->Document().Store().WholeAccounts()) {
            if (record->FileStem.view() == stem) {
                return std::u16string(record->AccountName.view());
            }
        }
        return {};
    };
    BrowserSitesDialog dialog(m_app.GetFolders().data, key, nameOf, m_app.Desktop(), m_app.MainFrame());
    dialog.exec();
}

} // namespace lk
