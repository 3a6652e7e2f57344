#pragma once

// Runs commands of ledgerkeeper-cli in the test's own process, as the tool's
// main runs them, and keeps what they wrote.
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/MasterPassword.h"
#include "cli/Store.h"
#include "support/StandardInput.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace lk::test {

struct CliRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// Executes `command` with the words after its name as arguments; wrong usage
// gives the status the tool exits with.
inline int ExecuteCommand(cli::Command& command, cli::Store& store, const std::vector<std::string>& words,
                          std::ostream& out, std::ostream& err)
{
    try {
        return command.Execute(store, {words.begin() + 1, words.end()}, out, err);
    } catch (const cli::UsageError&) {
        return cli::kUsage;
    }
}

// Runs the command named by the first word on the store of `folders`; `input`
// is its standard input.
inline CliRun RunCli(const Folders& folders, const std::vector<std::string>& words, const std::string& input = "")
{
    CliRun run;
    std::ostringstream out;
    std::ostringstream err;
    const StandardInput in(input);
    for (const auto& command : cli::AllCommands()) {
        if (command->Name() == words.at(0)) {
            cli::Store store(folders, err, std::nullopt, command->Opening());
            store.input = in.fd();
            run.status = cli::RefuseWhenFoldersMissing(store, err) ? cli::kRefused
                                                                   : ExecuteCommand(*command, store, words, out, err);
        }
    }
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Runs the command as the tool's main does with --master-stdin: a protected
// store is unlocked first for the commands that need it, master passwords and
// then the command's own input come from `input`. Key files are made with the
// cheapest derivation.
inline CliRun RunCliWithMasterInput(const Folders& folders, const std::vector<std::string>& words,
                                    const std::string& input = "", const std::function<void()>& meanwhile = {})
{
    CliRun run;
    std::ostringstream out;
    std::ostringstream err;
    const StandardInput in(input);
    const cli::MasterPasswordSource source{true, in.fd()};
    for (const auto& command : cli::AllCommands()) {
        if (command->Name() != words.at(0)) {
            continue;
        }
        cli::Unlocking unlocking;
        if (cli::NeedsUnlockedStore(command->Name())) {
            unlocking = cli::UnlockForCommand(folders, source, err);
        }
        if (unlocking.status != cli::kDone) {
            run.status = unlocking.status;
            break;
        }
        cli::Store store(folders, err, std::move(unlocking.key), command->Opening());
        store.input = in.fd();
        store.master = source;
        store.newKeyCost = [] { return KeyDerivationCost::Least(); };
        if (cli::RefuseWhenFoldersMissing(store, err) || cli::RefuseWhenKeyFileMissing(store, err)) {
            run.status = cli::kRefused;
            break;
        }
        // What another process does between the store's opening and the command.
        if (meanwhile) {
            meanwhile();
        }
        run.status = cli::StatusAfterWriteRefusal(store, ExecuteCommand(*command, store, words, out, err), err);
    }
    run.out = out.str();
    run.err = err.str();
    return run;
}

} // namespace lk::test
