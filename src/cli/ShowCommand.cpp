/*
 * Implements show: RequireAccount finds the first account named NAME, or reports on `err` and
 * refuses. Output is either one JSON object or labelled lines built from the form's boxes, with
 * notes after them when the account's file is only scrambled or another file holds a differing
 * version.
 */
#include "cli/AccountLookup.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Store.h"
#include "core/editor/FormBoxes.h"
#include "core/platform/TextConversion.h"

#include <ostream>

namespace lk::cli {
namespace {

class ShowCommand final : public Command
{
public:
    std::string_view Name() const override { return "show"; }
    std::string_view Synopsis() const override
    {
        return "show NAME [--password] [--json]\n"
               "    the first account named NAME as the form shows it; the password masked unless --password;\n"
               "    with --json as one JSON object, holding the password only with --password";
    }

    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override
    {
        const Arguments arguments(args, {}, {"--password", "--json"});
        const std::string& name = arguments.Single("account name");
        // `read` is declared before the lookup and stays in scope for the rest of Execute, as long
        // as `record` is used.
        std::optional<AccountRecord> read;
        const AccountRecord* record = RequireAccount(store, name, read, err, false);
        if (record == nullptr) {
            return kRefused;
        }
        if (arguments.Flag("--json")) {
            // JSON holds the password only with --password; the text masking below plays no part
            // here.
            WriteAccountJson(out, *record, arguments.Flag("--password"));
            out << '\n';
            return kDone;
        }
        const FormBoxes boxes = ShownBoxes(*record);
        // An empty password prints as empty rather than as asterisks. A set one prints as eight
        // asterisks whatever its length, so the mask shows no length.
        const bool masked = !boxes.password.empty() && !arguments.Flag("--password");
        // The boxes give the first five lines. Comment and Uses come straight from the record.
        out << "Account: " << ToEightBit(boxes.account) << '\n'
            << "URL: " << ToEightBit(boxes.url) << '\n'
            << "User Name: " << ToEightBit(boxes.userName) << '\n'
            << "Account ID: " << ToEightBit(boxes.accountId) << '\n'
            << "Password: " << (masked ? std::string("********") : ToEightBit(boxes.password)) << '\n'
            << "Comment: " << ToEightBit(record->Comment.view()) << '\n'
            << "Uses: " << record->UseCount << '\n';
        // The two notes are independent, so an account can show both lines.
        if (record->NotProtected) {
            out << "Protection: not protected (its file is only scrambled; anyone who can write to the data "
                   "folder may have put it there; an edit or protect takes it in)\n";
        }
        if (record->InConflict) {
            out << "Conflict: another file holds a differing version of this account (see conflicts; "
                   "resolve keeps one or both)\n";
        }
        return kDone;
    }
};

} // namespace

std::unique_ptr<Command> MakeShowCommand()
{
    return std::make_unique<ShowCommand>();
}

} // namespace lk::cli
