/*
 * Implements search: an AccountFilter built from TEXT selects accounts, and their names are
 * written in Frequency order. The store opens Indexed, and output takes one of three paths. JSON
 * lists the whole store. Plain text uses the index listing when one was loaded, and the refreshed
 * records otherwise.
 */
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/ListedLines.h"
#include "cli/Store.h"
#include "core/explorer/AccountFilter.h"
#include "core/platform/TextConversion.h"
#include "core/store/AccountRecord.h"

#include <ostream>
#include <string>

namespace lk::cli {
namespace {

class SearchCommand final : public Command
{
public:
    std::string_view Name() const override { return "search"; }
    std::string_view Synopsis() const override
    {
        return "search TEXT [--json]\n"
               "    the names of the listed accounts whose name, URL or user name contains TEXT, case ignored,\n"
               "    in Frequency order (as the explorer's Find box shows them); exit 0 also when none match";
    }

    // Store tries ListFromIndex and falls back to a full refresh when it yields nothing.
    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream&) override
    {
        const Arguments arguments(args, {}, {"--json"});
        const AccountFilter filter(FromEightBit(arguments.Single("search text")));
        if (arguments.Flag("--json")) {
            // JSON is written from full AccountRecords, which only the refreshed pane holds.
            // ListWhole drops the index listing and refreshes so pane.frequencyAccounts is filled.
            store.ListWhole();
            WriteAccountsJson(out, filter.Apply(store.pane.frequencyAccounts));
            return kDone;
        }
        ListedLines lines(out);
        // Index entries give only names, so this path passes no not-protected or conflict marks;
        // the record path below passes both.
        if (store.indexed) {
            for (const IndexedAccount* account : store.indexed->FrequencyMatching(filter)) {
                lines.Add(account->name);
            }
            return kDone;
        }
        for (const AccountRecord* record : filter.Apply(store.pane.frequencyAccounts)) {
            lines.Add(record->AccountName.view(), record->NotProtected, record->InConflict);
        }
        // No match still returns kDone, so a search that finds nothing exits 0.
        return kDone;
    }
};

} // namespace

std::unique_ptr<Command> MakeSearchCommand()
{
    return std::make_unique<SearchCommand>();
}

} // namespace lk::cli
