// ledgerkeeper-cli: the account store on the command line. This file only
// parses the general options and dispatches to the commands.
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/DescriptorOutput.h"
#include "cli/MasterPassword.h"
#include "cli/Store.h"
#include "core/platform/Folders.h"
#include "core/platform/MemoryTuning.h"

#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

using lk::cli::Command;
using Commands = std::vector<std::unique_ptr<Command>>;

std::string UsageText(const Commands& commands)
{
    std::ostringstream text;
    text << "usage: ledgerkeeper-cli [--home DIR] [--master-stdin] COMMAND [ARGS]\n"
            "       ledgerkeeper-cli --version | --help\n\n"
            "  --home DIR   the product folder (default: LEDGERKEEPER_HOME, else the user's data folder);\n"
            "               the accounts live in DIR/Account\n"
            "  --master-stdin  master passwords come from standard input, one line per password asked,\n"
            "               in the order asked (default: asked at the terminal without echo); a protected\n"
            "               store asks for its master password before every command\n"
            "  --version    prints the version and ends\n"
            "  --help       prints this text and ends\n\n"
            "commands:\n";
    for (const auto& command : commands) {
        text << "  " << command->Synopsis() << '\n';
    }
    text << "\nexit status: 0 done, 1 refused, not found or failed (the reason on standard error), 2 wrong usage\n";
    return text.str();
}

Command& FindCommand(const Commands& commands, const std::string& name)
{
    for (const auto& command : commands) {
        if (command->Name() == name) {
            return *command;
        }
    }
    throw lk::cli::UsageError{"unknown command " + name};
}

// Runs the command line after the program's name; wrong usage throws UsageError.
int Run(const Commands& commands, const std::vector<std::string>& args)
{
    using namespace lk::cli;
    const Arguments general = Arguments::Leading(args, {"--home"}, {"--master-stdin", "--version", "--help", "-h"});
    if (general.Flag("--help") || general.Flag("-h")) {
        std::cout << UsageText(commands);
        return kDone;
    }
    if (general.Flag("--version")) {
        std::cout << "LedgerKeeper " LEDGERKEEPER_VERSION "\n";
        return kDone;
    }
    const std::vector<std::string>& words = general.Positional();
    if (words.empty()) {
        throw UsageError{"expected a command"};
    }
    Command& command = FindCommand(commands, words.front());
    const std::vector<std::string> commandArgs(words.begin() + 1, words.end());
    const std::optional<std::string> home = general.Value("--home");
    const lk::Folders folders = home ? lk::Folders::Under(*home) : lk::Folders::ForThisUser();
    // Standard input is read unbuffered (file descriptor 0), never through
    // std::cin: a stream's buffer would keep the passwords it read.
    const MasterPasswordSource master{general.Flag("--master-stdin"), 0};
    // What the commands print goes to standard output as written: a listing or
    // a password stays in no buffer of the C library's.
    DescriptorOutput out(STDOUT_FILENO);
    if (auto* storeless = dynamic_cast<StorelessCommand*>(&command)) {
        return storeless->Run(commandArgs, out, std::cerr);
    }
    Unlocking unlocking;
    if (NeedsUnlockedStore(command.Name())) {
        unlocking = UnlockForCommand(folders, master, std::cerr);
        if (unlocking.status != kDone) {
            return unlocking.status;
        }
    }
    Store store(folders, std::cerr, std::move(unlocking.key), command.Opening());
    store.master = master;
    store.terminalQuestions = true;
    if (RefuseWhenFoldersMissing(store, std::cerr) || RefuseWhenKeyFileMissing(store, std::cerr)) {
        return kRefused;
    }
    const int status = command.Execute(store, commandArgs, out, std::cerr);
    return StatusAfterWriteRefusal(store, status, std::cerr);
}

} // namespace

int main(int argc, char** argv)
{
    lk::KeepFreedMemoryForReuse();
    const Commands commands = lk::cli::AllCommands();
    try {
        return Run(commands, {argv + 1, argv + argc});
    } catch (const lk::cli::UsageError& error) {
        // Every wrong command line, the general options' or a command's, ends alike.
        std::cerr << "ledgerkeeper-cli: " << error.message << "\n" << UsageText(commands);
        return lk::cli::kUsage;
    }
}
