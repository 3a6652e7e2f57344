/*
 * Runs the `list` command: it checks its options, then prints the account names in frequency or
 * alphabet order, as plain lines through ListedLines or as a JSON array. Plain lines come from the
 * store's index when there is one, and from the pane's sorted lists when there is not. JSON first
 * loads the whole store with ListWhole, so that every object has all its fields.
 */
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/ListedLines.h"
#include "cli/Store.h"

#include <ostream>
#include <string>

namespace lk::cli {
namespace {

class ListCommand final : public Command
{
public:
    std::string_view Name() const override { return "list"; }
    std::string_view Synopsis() const override
    {
        return "list [--order frequency|alphabet] [--json]\n"
               "    the account names as the Frequency (default) or the Alphabet tab lists them, an account\n"
               "    whose file is not protected in a protected store marked \"(not protected)\"; with --json\n"
               "    every listed account's fields (no password) and use count as a JSON array (such an account\n"
               "    with \"notProtected\": true); an account with a differing version in another file marked\n"
               "    \"(in conflict)\" (\"inConflict\": true; see conflicts); protected files that do not open\n"
               "    are named on standard error";
    }

    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream&) override
    {
        const Arguments arguments(args, {"--order"}, {"--json"});
        if (!arguments.Positional().empty()) {
            throw UsageError{"list takes no arguments"};
        }
        // Without --order the frequency order is used; any other word is a usage error.
        const std::string order = arguments.Value("--order").value_or("frequency");
        if (order != "frequency" && order != "alphabet") {
            throw UsageError{"--order is frequency or alphabet"};
        }
        if (arguments.Flag("--json")) {
            // JSON needs every field of every account, so the store is read whole before the
            // pane's lists are written out.
            store.ListWhole();
            WriteAccountsJson(out, order == "frequency" ? store.pane.frequencyAccounts : store.pane.alphabetAccounts);
            return kDone;
        }
        // A batch of lines at a time: the listing of a large store is never held whole.
        ListedLines lines(out);
        // With an index only names are printed: no not-protected or conflict mark is passed, since
        // Add defaults both to false.
        if (store.indexed) {
            for (const IndexedAccount& account :
                 order == "frequency" ? store.indexed->Frequency() : store.indexed->Alphabet()) {
                lines.Add(account.name);
            }
            // Returning destroys `lines`, whose destructor writes the last batch.
            return kDone;
        }
        // Without an index, each pane record supplies both marks for its line.
        for (const AccountRecord* record :
             order == "frequency" ? store.pane.frequencyAccounts : store.pane.alphabetAccounts) {
            lines.Add(record->AccountName.view(), record->NotProtected, record->InConflict);
        }
        return kDone;
    }
};

} // namespace

std::unique_ptr<Command> MakeListCommand()
{
    return std::make_unique<ListCommand>();
}

} // namespace lk::cli
