/*
 * Implements the "add" command, which saves a new account as the form's Save does. Execute checks
 * the options first. It rejects positional words and a password given two ways before it reads
 * anything from the terminal or standard input. It then fills FormBoxes from the options, sets how
 * the save's question is answered, and calls SaveNewAccount. The save's outcome becomes the exit
 * code. MakeAddCommand hands out the command.
 */
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/CutNotice.h"
#include "cli/PasswordInput.h"
#include "cli/Store.h"
#include "core/document/AccountSave.h"
#include "core/platform/TextConversion.h"

#include <ostream>

namespace lk::cli {
namespace {

class AddCommand final : public Command
{
public:
    std::string_view Name() const override { return "add"; }
    std::string_view Synopsis() const override
    {
        return "add --name N --url U [--user X] [--id Y] [--password-prompt | --password-stdin | --password P]\n"
               "    [--comment C] [--yes]\n"
               "    saves a new account as the form's Save does; with fewer than two login fields (user name,\n"
               "    account ID, password) it asks first: at the terminal, or answered Yes by --yes (without\n"
               "    either: No). --password-prompt reads the password from the terminal without echo,\n"
               "    --password-stdin the first line of standard input; --password P is visible to other\n"
               "    processes and stays in the shell's history";
    }

    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        // The three password sources are flags and take no value; --password alone takes a value.
        const Arguments arguments(args, {"--name", "--url", "--user", "--id", "--password", "--comment"},
                                  {"--yes", "--password-prompt", "--password-stdin"});
        if (!arguments.Positional().empty()) {
            throw UsageError{"add takes options only"};
        }
        // Checked before ReadChosenPassword runs, so a conflict never prompts or consumes a line
        // of standard input.
        if (arguments.Value("--password") &&
            (arguments.Flag("--password-prompt") || arguments.Flag("--password-stdin"))) {
            throw UsageError{"give the password one way only"};
        }
        const ChosenPassword chosen = ReadChosenPassword(arguments, store.input);
        // A password source that gives nothing saves nothing and refuses.
        if (chosen.failed) {
            err << "ledgerkeeper-cli: " << NoPasswordMessage(arguments) << "; nothing saved\n";
            return kRefused;
        }
        // A missing option gives an empty box, just like a form field left blank.
        const auto box = [&](std::string_view option) { return FromEightBit(arguments.Value(option).value_or("")); };
        FormBoxes boxes;
        boxes.account = box("--name");
        boxes.url = box("--url");
        boxes.userName = box("--user");
        boxes.accountId = box("--id");
        // A password read from the terminal or stdin takes the place of --password; the check
        // above keeps both from being given.
        boxes.password = chosen.given ? FromEightBit(chosen.Text()) : box("--password");
        boxes.comment = box("--comment");

        // Set before the save, which asks its question through the desktop; with neither --yes nor
        // terminal questions the answer is No.
        store.desktop.answerYes = arguments.Flag("--yes");
        store.desktop.askAtTerminal = store.terminalQuestions;
        switch (SaveNewAccount(store.document, boxes)) {
        case SaveOutcome::Saved:
            TellCutValues(boxes, err);
            return kDone;
        case SaveOutcome::Incomplete:
            err << "ledgerkeeper-cli: an account needs --name and --url; nothing saved\n";
            return kRefused;
        // Any other outcome refuses without a message here.
        default:
            return kRefused;
        }
    }
};

} // namespace

std::unique_ptr<Command> MakeAddCommand()
{
    return std::make_unique<AddCommand>();
}

} // namespace lk::cli
