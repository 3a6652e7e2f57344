/*
 * Runs the `login` command. It finds the first account with the given name and sets whether
 * addresses are opened and whether the question about an unprotected account is answered Yes.
 * LoginAccount then counts and saves the use. Unless the login was declined, the account's login
 * address is printed on out.
 */
#include "cli/AccountLookup.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Store.h"
#include "core/document/AccountLogin.h"
#include "core/platform/TextConversion.h"

#include <ostream>

namespace lk::cli {
namespace {

class LoginCommand final : public Command
{
public:
    std::string_view Name() const override { return "login"; }
    std::string_view Synopsis() const override
    {
        return "login NAME [--no-open] [--yes]\n"
               "    counts a use of the first account named NAME, saves it, prints its login address and\n"
               "    opens it in the browser (web addresses only) unless --no-open; an account whose file is\n"
               "    not protected in a protected store is logged in only with --yes, and stays as it is";
    }

    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override
    {
        const Arguments arguments(args, {}, {"--no-open", "--yes"});
        const std::string& name = arguments.Single("account name");
        std::optional<AccountRecord> read;
        AccountRecord* record = RequireAccount(store, name, read, err, true);
        if (record == nullptr) {
            return kRefused;
        }
        // Both desktop settings must be set before LoginAccount runs, since it reads them.
        store.desktop.openAddresses = !arguments.Flag("--no-open");
        store.desktop.answerYes = arguments.Flag("--yes");
        const LoginOutcome outcome = LoginAccount(store.document, record, ShownBoxes(*record));
        // Declined means the account is not protected and --yes was not given; nothing is printed
        // on out.
        if (outcome == LoginOutcome::Declined) {
            err << "Not logged in: the account is not protected; run login again with --yes to log in all the same.\n";
            return kRefused;
        }
        // The address is printed for every outcome other than Declined, even when nothing was
        // launched; only Launched returns kDone.
        out << ToEightBit(LoginAddress(*record)) << '\n';
        return outcome == LoginOutcome::Launched ? kDone : kRefused;
    }
};

} // namespace

std::unique_ptr<Command> MakeLoginCommand()
{
    return std::make_unique<LoginCommand>();
}

} // namespace lk::cli
