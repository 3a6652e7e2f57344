/*
 * Implements resolve, which settles one account whose versions differ across files. It finds the
 * first conflict whose name equals NAME and checks whether the chosen versions include a file that
 * is only scrambled; without --yes that refuses. Otherwise it asks the store to keep one version
 * (KeepVersion) or every version (KeepEveryVersion). Report turns the ConflictResolution into
 * lines on `err` and an exit status. Inside, an empty kept-file view stands for "every version":
 * NotProtectedKept and TellKept read it that way.
 */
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

// The --keep value that means every version. As a result, a version file literally named "both"
// cannot be kept on its own through this command.
constexpr std::string_view kKeepEvery = "both";

// Comparison is by == in UTF-16 after FromEightBit, so the first match in the order of `conflicts`
// wins. The returned pointer points into `conflicts` and is valid only while that vector lives.
const AccountConflict* FirstConflictNamed(const std::vector<AccountConflict>& conflicts, std::string_view name)
{
    const std::u16string wide = FromEightBit(name);
    const auto found = std::find_if(conflicts.begin(), conflicts.end(),
                                    [&](const AccountConflict& conflict) { return conflict.Name() == wide; });
    return found == conflicts.end() ? nullptr : &*found;
}

// The files that keeping `keptFile` (every version's when empty) keeps and
// that are only scrambled in a protected store.
std::vector<std::string> NotProtectedKept(const AccountConflict& conflict, std::string_view keptFile)
{
    // Files are listed in the order of conflict.versions. With an empty keptFile, every flagged
    // version is listed.
    std::vector<std::string> files;
    for (const AccountVersion& version : conflict.versions) {
        if (version.record.NotProtected && (keptFile.empty() || version.fileName == keptFile)) {
            files.push_back(version.fileName);
        }
    }
    return files;
}

// What was kept, in one line, as the import's summary tells what it did.
void TellKept(const AccountConflict& conflict, const ConflictResolution& result, std::string_view keptFile,
              std::ostream& err)
{
    const std::string name = QuotedText(ToEightBit(conflict.Name()));
    const std::size_t count = conflict.versions.size();
    // A single kept version: the count minus one others were removed. Two versions read "the other
    // version was removed"; three read "the other versions were removed".
    if (!keptFile.empty()) {
        err << "Kept the version of " << name << " in " << QuotedText(keptFile) << "; the other version"
            << (count == 2 ? " was" : "s were") << " removed.\n";
        return;
    }
    // Example: 3 versions and two new names read: Kept all 3 versions of "X": the others are now
    // "X (2)", "X (3)". The names themselves come from result.newNames.
    err << (count == 2 ? std::string("Kept both versions of ") : "Kept all " + std::to_string(count) + " versions of ")
        << name << ": the other" << (result.newNames.size() == 1 ? " one is" : "s are") << " now ";
    for (std::size_t i = 0; i < result.newNames.size(); ++i) {
        err << (i == 0 ? "" : ", ") << QuotedText(ToEightBit(result.newNames[i]));
    }
    err << ".\n";
}

int Report(const ConflictResolution& result, const AccountConflict& conflict, std::string_view kept, std::ostream& err)
{
    switch (result.outcome) {
    case ResolveOutcome::Resolved:
        // `kept` is the raw --keep text, so "both" is turned back into the empty view that
        // TellKept reads as every version.
        TellKept(conflict, result, kept == kKeepEvery ? std::string_view() : kept, err);
        return kDone;
    case ResolveOutcome::NoSuchConflict:
        err << "ledgerkeeper-cli: the account is no longer in conflict; nothing changed\n";
        return kRefused;
    case ResolveOutcome::NoSuchVersion:
        // Every version's file name is listed so the user can see which values --keep accepts.
        err << "ledgerkeeper-cli: " << QuotedText(kept) << " is not one of its versions: ";
        for (std::size_t i = 0; i < conflict.versions.size(); ++i) {
            err << (i == 0 ? "" : ", ") << QuotedText(conflict.versions[i].fileName);
        }
        err << '\n';
        return kRefused;
    case ResolveOutcome::Unreadable:
        err << "ledgerkeeper-cli: " << QuotedText(kept) << " could not be read; nothing changed\n";
        return kRefused;
    case ResolveOutcome::NotWritten:
        err << "ledgerkeeper-cli: the account could not be saved (" << result.write.cause.message()
            << "); no version was removed\n";
        return kRefused;
    case ResolveOutcome::ChangedMeanwhile:
        // One line per file in result.changed, with no summary line. An empty list refuses
        // silently.
        for (const std::string& file : result.changed) {
            err << "ledgerkeeper-cli: " << QuotedText(file)
                << " changed, came or went since the versions were read; it stays in the data folder\n";
        }
        return kRefused;
    // FilesLeft falls out of the switch to TellFilesLeft and is still refused.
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
        return "resolve NAME --keep FILE|both [--yes]\n"
               "    settles the conflict of the first account in conflict named NAME: --keep FILE keeps the\n"
               "    version in FILE (one of the files `conflicts` names) as the account and removes the others;\n"
               "    --keep both keeps every version, each copy becoming an account of its own, numbered\n"
               "    (\"NAME (2)\") when its name is taken; a version marked (not protected) is kept only with\n"
               "    --yes, and stays so";
    }

    int Execute(Store& store, const std::vector<std::string>& args, std::ostream&, std::ostream& err) override
    {
        const Arguments arguments(args, {"--keep"}, {"--yes"});
        const std::string& name = arguments.Single("account name");
        const std::optional<std::string> keep = arguments.Value("--keep");
        // An empty value is a usage error. Otherwise it would reach KeepsNotProtected and
        // NotProtectedKept as the empty view that means every version.
        if (!keep || keep->empty()) {
            throw UsageError{"resolve needs --keep FILE or --keep both"};
        }
        // A local copy: `conflict` points into it and stays valid through KeepVersion,
        // KeepEveryVersion and Report.
        const std::vector<AccountConflict> conflicts = store.document.Store().Conflicts();
        const AccountConflict* conflict = FirstConflictNamed(conflicts, name);
        if (conflict == nullptr) {
            err << "ledgerkeeper-cli: no account named " << name << " is in conflict\n";
            return kRefused;
        }
        const bool keepsEvery = *keep == kKeepEvery;
        const std::string_view keptFile = keepsEvery ? std::string_view() : std::string_view(*keep);
        // A scrambled file under a sync tool's conflict name may be anyone's:
        // it becomes an account only when the user says so.
        if (conflict->KeepsNotProtected(keptFile) && !arguments.Flag("--yes")) {
            // The refusal names each affected file and uses "is" for one file and "are" for more.
            // Nothing is kept or removed.
            const std::vector<std::string> files = NotProtectedKept(*conflict, keptFile);
            err << "Not resolved: ";
            for (std::size_t i = 0; i < files.size(); ++i) {
                err << (i == 0 ? "" : ", ") << QuotedText(files[i]);
            }
            err << (files.size() == 1 ? " is" : " are")
                << " not protected (only scrambled: anyone who can write to the data folder may have put it there); "
                   "run resolve again with --yes to keep it all the same.\n";
            return kRefused;
        }
        // keptFile is empty exactly when --keep was "both", so the two branches match the two
        // meanings.
        const ConflictResolution result = keepsEvery ? store.document.Store().KeepEveryVersion(*conflict)
                                                     : store.document.Store().KeepVersion(*conflict, keptFile);
        return Report(result, *conflict, *keep, err);
    }
};

} // namespace

std::unique_ptr<Command> MakeResolveCommand()
{
    return std::make_unique<ResolveCommand>();
}

} // namespace lk::cli
