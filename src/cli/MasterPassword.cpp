/*
 * Reads master passwords for the commands, from standard input or at the terminal, and unlocks a
 * protected store with one. ReadMasterPassword picks the source. ReadNewMasterPassword adds the
 * checks a new password must pass. UnlockForCommand reads a password, passes it to UnlockStore,
 * and turns the outcome into a status and a key.
 */
#include "cli/MasterPassword.h"

#include "cli/Command.h"
#include "cli/PasswordInput.h"
#include "core/document/StoreProtection.h"
#include "core/protect/ProtectionKeyFile.h"

#include <ostream>

namespace lk::cli {

std::optional<SecretBuffer> ReadMasterPassword(const MasterPasswordSource& source, std::string_view prompt)
{
    // When reading from input the prompt is not used: one line is read from the given descriptor.
    return source.fromInput ? ReadPasswordLine(source.fd) : ReadPasswordFromTerminal(prompt);
}

std::string NoMasterPasswordMessage(const MasterPasswordSource& source)
{
    return source.fromInput ? "no master password was given: standard input ended before its line"
                            : "no master password was given: use --master-stdin or run at a terminal";
}

std::optional<SecretBuffer> ReadNewMasterPassword(const MasterPasswordSource& source, std::ostream& err)
{
    auto password = ReadMasterPassword(source, "New master password: ");
    if (!password) {
        err << "ledgerkeeper-cli: " << NoMasterPasswordMessage(source) << "; nothing changed\n";
        return std::nullopt;
    }
    if (password->empty()) {
        err << "ledgerkeeper-cli: a master password must not be empty; nothing changed\n";
        return std::nullopt;
    }
    // Only at the terminal is the new password asked for twice; from input a single line is taken.
    if (!source.fromInput) {
        const auto again = ReadMasterPassword(source, "Repeat the new master password: ");
        // A second reading that fails counts the same as a mismatch.
        if (!again || !SameSecret(*password, *again)) {
            err << "ledgerkeeper-cli: the two master passwords differ; nothing changed\n";
            return std::nullopt;
        }
    }
    return password;
}

Unlocking UnlockForCommand(const Folders& folders, const MasterPasswordSource& source, std::ostream& err)
{
    Unlocking unlocking;
    // Without the key file the store is not protected: the Unlocking is returned as default-built,
    // and no password is asked for.
    if (!ProtectionKeyFile::ExistsIn(folders.data)) {
        return unlocking;
    }
    // Set to kRefused before anything is read, so every path below except a Done unlock reports
    // refusal.
    unlocking.status = kRefused;
    const auto password = ReadMasterPassword(source, "Master password: ");
    if (!password) {
        err << "ledgerkeeper-cli: the store is protected and " << NoMasterPasswordMessage(source) << '\n';
        return unlocking;
    }
    UnlockResult unlocked = UnlockStore(folders.data, *password);
    switch (unlocked.outcome) {
    case ProtectionOutcome::Done:
        unlocking.status = kDone;
        // The key is moved out of the unlock result into the Unlocking that is returned.
        unlocking.key = std::move(unlocked.key);
        break;
    case ProtectionOutcome::WrongPassword:
        err << kWrongMasterPassword << '\n';
        break;
    case ProtectionOutcome::DamagedKeyFile:
        err << "ledgerkeeper-cli: the key file " << ProtectionKeyFile::kFileName << " is damaged\n";
        break;
    default:
        err << "ledgerkeeper-cli: the store could not be unlocked\n";
        break;
    }
    return unlocking;
}

} // namespace lk::cli
