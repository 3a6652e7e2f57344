#include "cli/AccountLookup.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/CutNotice.h"
#include "cli/PasswordInput.h"
#include "cli/Store.h"
#include "core/document/AccountSave.h"
#include "core/editor/AccountEdit.h"
#include "core/editor/EditorTexts.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"
#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"

#include <ostream>

namespace lk::cli {
namespace {

enum class SecretChange
{
    None,
    Changed,
    Refused,
};

// The two-factor secret of --totp-stdin or --no-totp into `record`; a refusal
// has been said on `err`.
SecretChange ChangeSecret(const Arguments& arguments, int inputFd, AccountRecord& record, std::ostream& err)
{
    if (arguments.Flag("--no-totp")) {
        if (!RemoveTotpSecret(record)) {
            err << "ledgerkeeper-cli: the account has no two-factor secret\n";
            return SecretChange::None;
        }
        return SecretChange::Changed;
    }
    if (!arguments.Flag("--totp-stdin")) {
        return SecretChange::None;
    }
    // Read as a password is: unbuffered, into guarded memory, never from argv.
    const std::optional<SecretBuffer> line = ReadPasswordLine(inputFd);
    if (!line) {
        err << "ledgerkeeper-cli: no two-factor secret could be read; nothing saved\n";
        return SecretChange::Refused;
    }
    const auto bytes = line->bytes();
    const TotpReading reading = ReadTotpText({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    if (!reading) {
        err << "ledgerkeeper-cli: " << reading.Refusal << " Nothing saved.\n";
        return SecretChange::Refused;
    }
    if (const auto refusal = StoreTotpSecret(record, *reading.Setup)) {
        err << "ledgerkeeper-cli: " << *refusal << " Nothing saved.\n";
        return SecretChange::Refused;
    }
    return SecretChange::Changed;
}

AccountEdit TypedEdit(const Arguments& arguments, const ChosenPassword& chosen)
{
    const auto typed = [&](std::string_view option) -> std::optional<std::u16string> {
        if (const auto value = arguments.Value(option)) {
            return FromEightBit(*value);
        }
        return std::nullopt;
    };
    AccountEdit edit;
    edit.account = typed("--name");
    edit.url = typed("--url");
    edit.userName = typed("--user");
    edit.accountId = typed("--id");
    edit.comment = typed("--comment");
    if (chosen.given) {
        edit.password = FromEightBit(chosen.Text());
    }
    return edit;
}

// A change of the secret alone asks nothing: the command says what to do. The
// account's file is written whole, with Logins elsewhere kept.
int WriteSecretOnly(Store& store, AccountRecord& record, AccountRecord& updated, std::ostream&)
{
    const StoreWrite written = store.document.SaveAccountKeepingUses(updated, 0);
    if (!written) {
        store.desktop.ShowFailure(kSaveFailedMessage, written.cause, kErrorCaption, DesktopPort::Owner::Form);
        return kRefused;
    }
    record = updated;
    return kDone;
}

class EditCommand final : public Command
{
public:
    std::string_view Name() const override { return "edit"; }
    std::string_view Synopsis() const override
    {
        return "edit NAME [--name N] [--url U] [--user X] [--id Y] [--comment C]\n"
               "    [--password-prompt | --password-stdin] [--totp-stdin | --no-totp] [--yes]\n"
               "    changes the first account named NAME as the form's Save does: each option given replaces\n"
               "    its field (an empty value empties it), the others stay; the questions are answered Yes\n"
               "    only with --yes. --totp-stdin keeps the two-factor secret read from the next line of\n"
               "    standard input (an otpauth://totp/ address or a base32 secret; after the password's line\n"
               "    with --password-stdin), --no-totp removes it";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        const Arguments arguments(args, {"--name", "--url", "--user", "--id", "--comment"},
                                  {"--yes", "--password-prompt", "--password-stdin", "--totp-stdin", "--no-totp"});
        if (arguments.Flag("--totp-stdin") && arguments.Flag("--no-totp")) {
            throw UsageError{"--totp-stdin and --no-totp exclude each other"};
        }
        const std::string& name = arguments.Single("account name");
        AccountRecord* record = RequireAccountNamed(store, name, err);
        if (record == nullptr) {
            return kRefused;
        }
        const ChosenPassword chosen = ReadChosenPassword(arguments, store.input);
        if (chosen.failed) {
            err << "ledgerkeeper-cli: no password could be read; nothing saved\n";
            return kRefused;
        }
        // The secret is changed in a copy that the save then writes whole, so
        // that a refused or declined edit leaves the account as it was.
        AccountRecord updated = *record;
        const SecretChange change = ChangeSecret(arguments, store.input, updated, err);
        if (change == SecretChange::Refused) {
            return kRefused;
        }
        const AccountEdit edit = TypedEdit(arguments, chosen);
        if (!edit.account && !edit.url && !edit.userName && !edit.accountId && !edit.comment && !edit.password &&
            change == SecretChange::Changed) {
            return WriteSecretOnly(store, *record, updated, err);
        }

        store.desktop.answerYes = arguments.Flag("--yes");
        const FormBoxes boxes = EditedBoxes(updated, edit);
        switch (SaveShownAccount(store.document, updated, boxes)) {
        case SaveOutcome::Saved:
            *record = updated;
            TellCutValues(boxes, err);
            return kDone;
        case SaveOutcome::Unchanged:
            if (change == SecretChange::Changed) {
                return WriteSecretOnly(store, *record, updated, err);
            }
            err << "ledgerkeeper-cli: nothing changed\n";
            return kDone;
        case SaveOutcome::Incomplete:
            err << "ledgerkeeper-cli: an account needs a name and a URL; nothing saved\n";
            return kRefused;
        default:
            return kRefused;
        }
    }
};

} // namespace

std::unique_ptr<Command> MakeEditCommand()
{
    return std::make_unique<EditCommand>();
}

} // namespace lk::cli
