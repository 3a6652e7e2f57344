/*
 * The totp command: it finds the first account named by the one argument in a store opened from
 * the account index, reads that account's two-factor secret, makes the code for this moment and
 * prints its digits, or with --json an object with the code, the seconds it stays good and its
 * period. No such account, an unreadable secret or no code made each writes a reason to err and
 * ends the command with kRefused.
 */
#include "cli/AccountLookup.h"
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Store.h"
#include "core/otp/TotpCode.h"
#include "core/otp/TotpSlot.h"

#include <ostream>

namespace lk::cli {
namespace {

class TotpCommand final : public Command
{
public:
    std::string_view Name() const override { return "totp"; }
    std::string_view Synopsis() const override
    {
        return "totp NAME [--json]\n"
               "    the current two-factor code of the first account named NAME; with --json as a JSON\n"
               "    object with the code, the seconds it is still good for and its period";
    }

    // Indexed: the store may be listed from the account index rather than read whole, which is
    // enough to find one account by name.
    StoreOpening Opening() const override { return StoreOpening::Indexed; }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) override
    {
        const Arguments arguments(args, {}, {"--json"});
        const std::string& name = arguments.Single("account name");
        std::optional<AccountRecord> read;
        // `read` lives in this scope so that an account the lookup reads on its own can be kept
        // while `record` is used.
        const AccountRecord* record = RequireAccount(store, name, read, err, false);
        if (record == nullptr) {
            return kRefused;
        }
        const TotpReading reading = ReadTotpSecret(*record);
        if (!reading) {
            err << "ledgerkeeper-cli: " << reading.Refusal << '\n';
            return kRefused;
        }
        const std::optional<TotpCode> code = ComputeTotpCodeNow(*reading.Setup);
        if (!code) {
            err << "ledgerkeeper-cli: no code could be made from the account's two-factor secret\n";
            return kRefused;
        }
        if (arguments.Flag("--json")) {
            // The digits go out as a JSON string, so a code such as 012345 keeps its leading zero;
            // secondsLeft and period are plain numbers.
            out << "{\"code\": " << JsonString(code->Digits) << ", \"secondsLeft\": " << code->SecondsLeft
                << ", \"period\": " << reading.Setup->Period << "}\n";
        } else {
            out << code->Digits << '\n';
        }
        return kDone;
    }
};

} // namespace

std::unique_ptr<Command> MakeTotpCommand()
{
    return std::make_unique<TotpCommand>();
}

} // namespace lk::cli
