/*
 * Runs one command line. Arguments::Leading takes the general options before the command word;
 * help and version are answered first. A storeless command then runs directly; any other runs on a
 * Store, unlocked first when its command needs that. A UsageError thrown while the command runs is
 * tagged with its name, and RunCommandLine turns every UsageError into a message, a help hint and
 * exit status 2.
 */
#include "cli/CommandLine.h"

#include "cli/Arguments.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/MasterPassword.h"
#include "cli/Store.h"
#include "core/platform/Folders.h"

#include <ostream>

namespace lk::cli {
namespace {

using Commands = std::vector<std::unique_ptr<Command>>;

// The first command whose name equals the word; an unknown word throws a UsageError that names no
// command, so its hint points at the general help.
Command& FindCommand(const Commands& commands, const std::string& name)
{
    for (const auto& command : commands) {
        if (command->Name() == name) {
            return *command;
        }
    }
    throw UsageError{"unknown command " + name};
}

// "help" alone is --help; "help COMMAND" is COMMAND --help.
int AnswerHelp(const Commands& commands, const std::vector<std::string>& words, std::ostream& out)
{
    if (words.size() == 1) {
        out << UsageText(commands);
        return kDone;
    }
    // "help a b" is wrong usage.
    if (words.size() > 2) {
        throw UsageError{"help takes one command name"};
    }
    out << CommandHelpText(FindCommand(commands, words[1]));
    return kDone;
}

int RunOnStore(Command& command, const Folders& folders, const MasterPasswordSource& master,
               const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // A command that needs no unlocking gets a default-constructed Unlocking, moved into the Store
    // as it stands.
    Unlocking unlocking;
    if (NeedsUnlockedStore(command.Name())) {
        unlocking = UnlockForCommand(folders, master, err);
        if (unlocking.status != kDone) {
            return unlocking.status;
        }
    }
    Store store(folders, err, std::move(unlocking.key), command.Opening());
    store.master = master;
    store.terminalQuestions = true;
    // Either refusal ends the run with kRefused before the command executes.
    if (RefuseWhenFoldersMissing(store, err) || RefuseWhenKeyFileMissing(store, err)) {
        return kRefused;
    }
    const int status = command.Execute(store, args, out, err);
    return StatusAfterWriteRefusal(store, status, err);
}

int Run(const Commands& commands, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Leading stops at the first positional word, so options after the command's name are left to
    // the command; "-h" counts as a flag only because it is listed.
    const Arguments general = Arguments::Leading(args, {"--home"}, {"--master-stdin", "--version", "--help", "-h"});
    // Help is checked before version, so "--version --help" prints the usage text.
    if (general.Flag("--help") || general.Flag("-h")) {
        out << UsageText(commands);
        return kDone;
    }
    if (general.Flag("--version")) {
        out << "LedgerKeeper " LEDGERKEEPER_VERSION "\n";
        return kDone;
    }
    const std::vector<std::string>& words = general.Positional();
    if (words.empty()) {
        throw UsageError{"expected a command"};
    }
    if (words.front() == "help") {
        return AnswerHelp(commands, words, out);
    }
    Command& command = FindCommand(commands, words.front());
    // The words after the command's name: "show --help acct" gives {"--help", "acct"}.
    const std::vector<std::string> commandArgs(words.begin() + 1, words.end());
    // Before the store is opened: the help of a protected store's command asks
    // for no master password.
    if (AsksForHelp(commandArgs)) {
        out << CommandHelpText(command);
        return kDone;
    }
    const std::optional<std::string> home = general.Value("--home");
    const Folders folders = home ? Folders::Under(*home) : Folders::ForThisUser();
    // Standard input is read unbuffered (file descriptor 0), never through
    // std::cin: a stream's buffer would keep the passwords it read.
    const MasterPasswordSource master{general.Flag("--master-stdin"), 0};
    // Only what is thrown from here on is tagged; a UsageError from the general options or
    // FindCommand keeps an empty command.
    try {
        // A storeless command runs without a Store, so no data folder is opened, unlocked or
        // checked for it.
        if (auto* storeless = dynamic_cast<StorelessCommand*>(&command)) {
            return storeless->Run(commandArgs, out, err);
        }
        return RunOnStore(command, folders, master, commandArgs, out, err);
    } catch (UsageError& error) {
        // The caught object itself is tagged and rethrown, so RunCommandLine's hint names this
        // command.
        error.command = command.Name();
        throw;
    }
}

} // namespace

int RunCommandLine(const Commands& commands, const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        return Run(commands, args, out, err);
    } catch (const UsageError& error) {
        // Every wrong command line ends alike: what is wrong, and where to look.
        err << "ledgerkeeper-cli: " << error.message << '\n' << HelpHint(error.command) << '\n';
        return kUsage;
    }
}

} // namespace lk::cli
