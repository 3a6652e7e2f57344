/*
 * Implements the protect, change-master and unprotect commands. Each one refuses positional
 * arguments. It then reads the master password or passwords through the store's
 * MasterPasswordSource and hands the store to ProtectStore, ChangeMasterPassword or
 * UnprotectStore. Report turns what comes back into lines on `err` and an exit status. One
 * overload maps a bare ProtectionOutcome; the other also names the file that failed to write, or
 * lists every file the key does not open. NeedsUnlockedStore returns false for these three
 * commands and browser-setup, and true for any other name.
 */
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/MasterPassword.h"
#include "cli/Store.h"
#include "core/document/StoreProtection.h"
#include "core/protect/ProtectionKeyFile.h"

#include <ostream>

namespace lk::cli {
namespace {

// What each outcome tells the user; the status of the command.
int Report(ProtectionOutcome outcome, std::ostream& err)
{
    // Only Done returns kDone. Every other listed outcome writes exactly one line to `err` and
    // breaks to the shared kRefused after the switch.
    switch (outcome) {
    case ProtectionOutcome::Done:
        return kDone;
    case ProtectionOutcome::WrongPassword:
        err << kWrongMasterPassword << '\n';
        break;
    case ProtectionOutcome::DamagedKeyFile:
        err << "ledgerkeeper-cli: the key file " << ProtectionKeyFile::kFileName << " is damaged; nothing changed\n";
        break;
    case ProtectionOutcome::NotProtected:
        err << "ledgerkeeper-cli: the store is not protected\n";
        break;
    case ProtectionOutcome::KeyFileMissing:
        err << kKeyFileMissingMessage << '\n';
        break;
    case ProtectionOutcome::UnreadableFiles:
        err << "ledgerkeeper-cli: some protected account files do not open with the key; nothing changed\n";
        break;
    case ProtectionOutcome::Failed:
        err << "ledgerkeeper-cli: not every file could be written; the store loads as it is, and running the "
               "command again finishes it\n";
        break;
    }
    // A value outside the listed enumerators also lands here: refused, with nothing written to
    // `err`.
    return kRefused;
}

// As Report, naming the file that could not be written and why, or each
// protected file that the key does not open: it would be lost for good once its
// key is gone, so the user has to move it away (or put back the key file it
// belongs to) first.
int Report(const ProtectionResult& result, std::ostream& err)
{
    // Every outcome but UnreadableFiles goes through the first overload. A Failed result that
    // carries a failure gets a second line naming the file and its cause, so the user sees two
    // lines.
    if (result.outcome != ProtectionOutcome::UnreadableFiles) {
        const int status = Report(result.outcome, err);
        if (result.outcome == ProtectionOutcome::Failed && result.failure) {
            err << "ledgerkeeper-cli: " << DescribeFileFailure(*result.failure) << '\n';
        }
        return status;
    }
    // UnreadableFiles never uses the first overload's one-line message. Each file is listed
    // instead on its own indented line, in the order of result.unreadableFiles.
    err << "ledgerkeeper-cli: these protected account files do not open with the store's key:\n";
    for (const std::string& name : result.unreadableFiles) {
        err << "  " << name << '\n';
    }
    err << "ledgerkeeper-cli: nothing changed; move them out of the data folder first, or they would never open "
           "again\n";
    return kRefused;
}

// Arguments is built with no value options and no flags. Any positional argument throws UsageError
// naming the command, for example "protect takes no arguments".
void TakeNoArguments(const std::vector<std::string>& args, std::string_view name)
{
    if (!Arguments(args, {}, {}).Positional().empty()) {
        throw UsageError{std::string(name) + " takes no arguments"};
    }
}

class ProtectCommand final : public Command
{
public:
    std::string_view Name() const override { return "protect"; }
    std::string_view Synopsis() const override
    {
        return "protect\n"
               "    encrypts every account file under a new master password (asked twice; one line with\n"
               "    --master-stdin); the key file Protection.key comes first. Run on a protected store, it asks\n"
               "    for the master password and protects what is still scrambled";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        TakeNoArguments(args, Name());
        // On a store that is already protected, protect asks once for the existing master password
        // so it can finish the files still scrambled. Otherwise it asks for a new one: typed twice
        // at the terminal, or one line with --master-stdin.
        const bool resume = store.document.Store().IsProtectedStore();
        const auto password =
            resume ? ReadMasterPassword(store.master, "Master password: ") : ReadNewMasterPassword(store.master, err);
        // ReadNewMasterPassword has already told `err` why it gave nothing. Only the resume path
        // needs NoMasterPasswordMessage here, so a failure is never reported twice.
        if (!password) {
            if (resume) {
                err << "ledgerkeeper-cli: " << NoMasterPasswordMessage(store.master) << "; nothing changed\n";
            }
            return kRefused;
        }
        return Report(ProtectStore(store.document.Store(), *password, store.newKeyCost()), err);
    }
};

class ChangeMasterCommand final : public Command
{
public:
    std::string_view Name() const override { return "change-master"; }
    std::string_view Synopsis() const override
    {
        return "change-master\n"
               "    asks for the current master password, then the new one, and re-encrypts every account file\n"
               "    under a new data key, so that an old copy of the key file with the old password opens none\n"
               "    of them; it takes as long as protect. Cut short, the new password opens the store whole, and\n"
               "    running the command again with the same passwords finishes it";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        TakeNoArguments(args, Name());
        // Refusing before any password is read means no line of standard input is consumed on an
        // unprotected store.
        if (!store.document.Store().IsProtectedStore()) {
            return Report(ProtectionOutcome::NotProtected, err);
        }
        // With --master-stdin the order of the reads is the order of the lines: the current
        // password is the first line and the new one the next. Swapping these two calls would swap
        // the passwords.
        const auto current = ReadMasterPassword(store.master, "Current master password: ");
        if (!current) {
            err << "ledgerkeeper-cli: " << NoMasterPasswordMessage(store.master) << "; nothing changed\n";
            return kRefused;
        }
        // Empty input, an empty password or two differing entries are already explained on `err`
        // by ReadNewMasterPassword, so this just refuses.
        const auto replacement = ReadNewMasterPassword(store.master, err);
        if (!replacement) {
            return kRefused;
        }
        // Whether `current` is right is decided by ChangeMasterPassword. A wrong one comes back as
        // WrongPassword and is reported through the outcome switch.
        return Report(ChangeMasterPassword(store.document.Store(), *current, *replacement, store.newKeyCost()), err);
    }
};

class UnprotectCommand final : public Command
{
public:
    std::string_view Name() const override { return "unprotect"; }
    std::string_view Synopsis() const override
    {
        return "unprotect\n"
               "    asks for the master password and writes every account file scrambled again, as a store\n"
               "    without protection writes it; the key file goes last. It refuses, naming them, while any\n"
               "    protected account file does not open with the key";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        TakeNoArguments(args, Name());
        // Same early refusal as change-master, before any password is read.
        if (!store.document.Store().IsProtectedStore()) {
            return Report(ProtectionOutcome::NotProtected, err);
        }
        const auto password = ReadMasterPassword(store.master, "Master password: ");
        if (!password) {
            err << "ledgerkeeper-cli: " << NoMasterPasswordMessage(store.master) << "; nothing changed\n";
            return kRefused;
        }
        // An UnreadableFiles result is listed file by file by the second Report overload, and
        // nothing is unprotected.
        return Report(UnprotectStore(store.document.Store(), *password), err);
    }
};

} // namespace

// Exact string comparison: an unknown or misspelled command name returns true.
bool NeedsUnlockedStore(std::string_view command)
{
    return command != "protect" && command != "change-master" && command != "unprotect" && command != "browser-setup";
}

std::unique_ptr<Command> MakeProtectCommand()
{
    return std::make_unique<ProtectCommand>();
}

std::unique_ptr<Command> MakeChangeMasterCommand()
{
    return std::make_unique<ChangeMasterCommand>();
}

std::unique_ptr<Command> MakeUnprotectCommand()
{
    return std::make_unique<UnprotectCommand>();
}

} // namespace lk::cli
