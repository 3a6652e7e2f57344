/*
 * Runs the `delete` command. It finds the first account by name, sets how the document's
 * confirmation question is answered, and asks the document to delete the account along with the
 * copies of its file. When the deletion does not complete, it names on `err` each file that could
 * not be removed and each copy that changed since the accounts were read, then returns kRefused.
 */
#include "cli/AccountLookup.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/FilesLeftNotice.h"
#include "cli/Store.h"
#include "cli/VisibleText.h"

#include <ostream>

namespace lk::cli {
namespace {

class DeleteCommand final : public Command
{
public:
    std::string_view Name() const override { return "delete"; }
    std::string_view Synopsis() const override
    {
        return "delete NAME [--yes]\n"
               "    deletes the first account named NAME, with every copy of its file in the data folder; asks\n"
               "    first: at the terminal, or answered Yes by --yes (without either: No); a file that could\n"
               "    not be removed is named";
    }

    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        const Arguments arguments(args, {}, {"--yes"});
        const std::string& name = arguments.Single("account name");
        std::optional<AccountRecord> read;
        AccountRecord* record = RequireAccount(store, name, read, err, false);
        // Without an account, nothing is asked and nothing is deleted.
        if (record == nullptr) {
            return kRefused;
        }
        // Both settings must be in place before DeleteAccount, which asks its question through the
        // desktop: --yes answers Yes, and terminalQuestions lets it ask at the terminal; with
        // neither, the answer is No.
        store.desktop.answerYes = arguments.Flag("--yes");
        store.desktop.askAtTerminal = store.terminalQuestions;
        if (store.document.DeleteAccount(record)) {
            return kDone;
        }
        // A file left behind brings the account back at the next load.
        TellFilesLeft(store.document.FilesLeftByDelete(), err);
        // Each such copy is kept rather than deleted, and will load as a version of its own.
        for (const std::string& file : store.document.CopiesChangedBeforeDelete()) {
            err << "ledgerkeeper-cli: " << QuotedText(file)
                << " changed since the accounts were read; it stays in the data folder as a version of its own\n";
        }
        return kRefused;
    }
};

} // namespace

std::unique_ptr<Command> MakeDeleteCommand()
{
    return std::make_unique<DeleteCommand>();
}

} // namespace lk::cli
