#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/FilesLeftNotice.h"
#include "cli/Store.h"
#include "cli/VisibleText.h"
#include "core/platform/TextConversion.h"

#include <algorithm>
#include <ostream>

namespace lk::cli {
namespace {

constexpr std::string_view kKeepEvery = "both";

const AccountConflict* FirstConflictNamed(const std::vector<AccountConflict>& conflicts, std::string_view name)
{
    const std::u16string wide = FromEightBit(name);
    const auto found = std::find_if(conflicts.begin(), conflicts.end(),
                                    [&](const AccountConflict& conflict) { return conflict.Name() == wide; });
    return found == conflicts.end() ? nullptr : &*found;
}

int Report(const ConflictResolution& result, const AccountConflict& conflict, std::string_view kept, std::ostream& err)
{
    switch (result.outcome) {
    case ResolveOutcome::Resolved:
        return kDone;
    case ResolveOutcome::NoSuchConflict:
        err << "ledgerkeeper-cli: the account is no longer in conflict; nothing changed\n";
        return kRefused;
    case ResolveOutcome::NoSuchVersion:
        err << "ledgerkeeper-cli: " << VisibleText(kept) << " is not one of its versions:";
        for (const AccountVersion& version : conflict.versions) {
            err << ' ' << VisibleText(version.fileName);
        }
        err << '\n';
        return kRefused;
    case ResolveOutcome::Unreadable:
        err << "ledgerkeeper-cli: " << VisibleText(kept) << " could not be read; nothing changed\n";
        return kRefused;
    case ResolveOutcome::NotWritten:
        err << "ledgerkeeper-cli: the account could not be saved (" << result.write.cause.message()
            << "); no version was removed\n";
        return kRefused;
    case ResolveOutcome::ChangedMeanwhile:
        for (const std::string& file : result.changed) {
            err << "ledgerkeeper-cli: " << VisibleText(file)
                << " changed, came or went since the versions were read; it stays in the data folder\n";
        }
        return kRefused;
    case ResolveOutcome::FilesLeft:
        break;
    }
    TellFilesLeft(result.filesLeft, err);
    return kRefused;
}

class ResolveCommand final : public Command
{
public:
    std::string_view Name() const override { return "resolve"; }
    std::string_view Synopsis() const override
    {
        return "resolve NAME --keep FILE|both\n"
               "    settles the conflict of the first account in conflict named NAME: --keep FILE keeps the\n"
               "    version in FILE (one of the files `conflicts` names) as the account and removes the others;\n"
               "    --keep both keeps every version, each copy becoming an account of its own";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        const Arguments arguments(args, {"--keep"}, {});
        const std::string& name = arguments.Single("account name");
        const std::optional<std::string> keep = arguments.Value("--keep");
        if (!keep || keep->empty()) {
            throw UsageError{"resolve needs --keep FILE or --keep both"};
        }
        const std::vector<AccountConflict> conflicts = store.document.Conflicts();
        const AccountConflict* conflict = FirstConflictNamed(conflicts, name);
        if (conflict == nullptr) {
            err << "ledgerkeeper-cli: no account named " << name << " is in conflict\n";
            return kRefused;
        }
        const ConflictResolution result = *keep == kKeepEvery ? store.document.KeepEveryVersion(*conflict)
                                                              : store.document.KeepVersion(*conflict, *keep);
        return Report(result, *conflict, *keep, err);
    }
};

} // namespace

std::unique_ptr<Command> MakeResolveCommand()
{
    return std::make_unique<ResolveCommand>();
}

} // namespace lk::cli
