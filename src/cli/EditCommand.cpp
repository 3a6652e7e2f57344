/*
 * Runs the `edit` command: it reads the options, then a new password and a two-factor secret from
 * input, and saves them into the first account with the given name. Each option names a field to
 * replace and becomes one member of an AccountEdit. ReadSecretRequest decides whether the secret
 * is set, removed or left alone. A change of the secret alone goes straight through
 * SaveTwoFactorSecret. Any other change is made on a copy of the record that SaveShownAccount
 * writes, and the copy replaces the record only once saved. The password is read before the
 * secret, so with --password-stdin its line comes first on standard input.
 */
#include "cli/AccountLookup.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/CutNotice.h"
#include "cli/PasswordInput.h"
#include "cli/Store.h"
#include "core/document/AccountSave.h"
#include "core/document/TwoFactorSave.h"
#include "core/editor/AccountEdit.h"
#include "core/otp/TotpUri.h"
#include "core/platform/TextConversion.h"

#include <ostream>

namespace lk::cli {
namespace {

// What --totp-stdin or --no-totp asks of the account's two-factor secret.
struct SecretRequest
{
    bool given = false;             // one of the two options is there
    bool failed = false;            // the secret could not be read or is no secret; said on `err`
    std::optional<TotpSetup> setup; // nothing: take the secret out
};

SecretRequest ReadSecretRequest(const Arguments& arguments, int inputFd, std::ostream& err)
{
    // Given but without a setup means the secret is to be removed; Execute refuses both flags
    // together before this runs.
    if (arguments.Flag("--no-totp")) {
        return {true, false, std::nullopt};
    }
    // Neither option: `given` stays false and the secret is left as it is.
    if (!arguments.Flag("--totp-stdin")) {
        return {};
    }
    // Read as a password is: unbuffered, into guarded memory, never from argv.
    const std::optional<SecretBuffer> line = ReadPasswordLine(inputFd);
    if (!line) {
        err << "ledgerkeeper-cli: no two-factor secret could be read; nothing saved\n";
        return {true, true, std::nullopt};
    }
    const auto bytes = line->bytes();
    // The line's bytes are handed to ReadTotpText as characters; it accepts an otpauth address or
    // a base32 secret.
    TotpReading reading = ReadTotpText({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    // A reading that fails tests false and carries the text of its Refusal.
    if (!reading) {
        err << "ledgerkeeper-cli: " << reading.Refusal << " Nothing saved.\n";
        return {true, true, std::nullopt};
    }
    return {true, false, std::move(reading.Setup)};
}

// Says why a change of the secret was not made; true when it was.
bool ReportSecretChange(const TwoFactorSave& change, std::ostream& err)
{
    // Only Saved counts as success. Unchanged and Refused are told on err; WriteFailed returns
    // quietly because the desktop has already shown it.
    switch (change.outcome) {
    case TwoFactorSave::Outcome::Saved:
        return true;
    case TwoFactorSave::Outcome::Unchanged:
        err << "ledgerkeeper-cli: the account has no two-factor secret; nothing saved\n";
        return false;
    case TwoFactorSave::Outcome::Refused:
        err << "ledgerkeeper-cli: " << change.refusal << " Nothing saved.\n";
        return false;
    case TwoFactorSave::Outcome::WriteFailed: // shown on the desktop already
        return false;
    }
    // Reached only for an outcome value outside the cases above.
    return false;
}

AccountEdit TypedEdit(const Arguments& arguments, const ChosenPassword& chosen)
{
    // An option left out stays nullopt, so an AccountEdit tells a field to keep apart from a field
    // to empty (an option given with an empty value).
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
    // The password is set only when one was read; otherwise the account keeps its own.
    if (chosen.given) {
        edit.password = FromEightBit(chosen.Text());
    }
    return edit;
}

// Writes the secret into the account through the document directly, without the form's save or its
// questions.
int SaveSecretOnly(Store& store, AccountRecord& record, const std::optional<TotpSetup>& setup, std::ostream& err)
{
    return ReportSecretChange(SaveTwoFactorSecret(store.document, record, setup), err) ? kDone : kRefused;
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
               "    its field (an empty value empties it), the others stay; its questions are asked at the\n"
               "    terminal, or answered Yes by --yes (without either: No). --totp-stdin keeps the two-factor secret "
               "read from the next line of\n"
               "    standard input (an otpauth://totp/ address or a base32 secret; after the password's line\n"
               "    with --password-stdin), --no-totp removes it";
    }

    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        const Arguments arguments(args, {"--name", "--url", "--user", "--id", "--comment"},
                                  {"--yes", "--password-prompt", "--password-stdin", "--totp-stdin", "--no-totp"});
        // Checked before anything is read, so a usage mistake consumes nothing from standard
        // input.
        if (arguments.Flag("--totp-stdin") && arguments.Flag("--no-totp")) {
            throw UsageError{"--totp-stdin and --no-totp exclude each other"};
        }
        const std::string& name = arguments.Single("account name");
        std::optional<AccountRecord> read;
        AccountRecord* record = RequireAccount(store, name, read, err, true);
        if (record == nullptr) {
            return kRefused;
        }
        // The password is read before the secret, which fixes the order of lines on standard
        // input: the password's line first, then the secret's.
        const ChosenPassword chosen = ReadChosenPassword(arguments, store.input);
        if (chosen.failed) {
            err << "ledgerkeeper-cli: " << NoPasswordMessage(arguments) << "; nothing saved\n";
            return kRefused;
        }
        const SecretRequest secret = ReadSecretRequest(arguments, store.input, err);
        if (secret.failed) {
            return kRefused;
        }
        // A change of the secret alone asks nothing: the command says what to
        // do. It goes into the account as its file holds it when written.
        const AccountEdit edit = TypedEdit(arguments, chosen);
        // Example: `edit Bank --no-totp` gives an empty AccountEdit with secret.given true and
        // takes this path; `edit Bank --url x --no-totp` goes on to the full save.
        if (!edit.account && !edit.url && !edit.userName && !edit.accountId && !edit.comment && !edit.password &&
            secret.given) {
            return SaveSecretOnly(store, *record, secret.setup, err);
        }
        // With other changes, the secret is changed in a copy that the save
        // then writes whole, so that a refused or declined edit leaves the
        // account as it was.
        AccountRecord updated = *record;
        // ChangeTwoFactorSecret works on the copy only; a refusal returns before any desktop
        // setting is touched or anything is written.
        if (secret.given && !ReportSecretChange(ChangeTwoFactorSecret(updated, secret.setup), err)) {
            return kRefused;
        }

        store.desktop.answerYes = arguments.Flag("--yes");
        store.desktop.askAtTerminal = store.terminalQuestions;
        // The boxes are made from the copy, with the secret already changed and the typed values
        // laid over its fields.
        const FormBoxes boxes = EditedBoxes(updated, edit);
        switch (SaveShownAccount(store.document, updated, boxes)) {
        case SaveOutcome::Saved:
            *record = updated;
            TellCutValues(boxes, err);
            return kDone;
        case SaveOutcome::Unchanged:
            // The form's fields matched the account, so the secret is saved on its own, into the
            // record as it was before the edit.
            if (secret.given) {
                return SaveSecretOnly(store, *record, secret.setup, err);
            }
            err << "ledgerkeeper-cli: nothing changed\n";
            return kDone;
        case SaveOutcome::Incomplete:
            err << "ledgerkeeper-cli: an account needs a name and a URL; nothing saved\n";
            return kRefused;
        // Every other outcome returns kRefused without a further message here.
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
