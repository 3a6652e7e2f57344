#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk::cli {

class Store;

// How the store is opened for a command.
enum class StoreOpening
{
    // Its accounts listed as the explorer lists them.
    Listed,
    // For a command that only lists, searches or shows: its accounts listed
    // from the account index when the index can stand for them, else as Listed.
    Indexed,
    // Locked until the command ends, and its accounts read once, in the data
    // folder's order: what a merge into the whole store (import) compares with.
    LockedForMerge,
};

// Exit statuses of the tool, as its usage text documents them.
enum ExitStatus : int
{
    kDone = 0,
    kRefused = 1, // refused, declined or not found
    kUsage = 2,   // the command line is wrong
};

// One command of the tool: its name, a line for the usage text, and what it does.
class Command
{
public:
    virtual ~Command() = default;
    virtual std::string_view Name() const = 0;
    // The command's arguments and a short description, for the usage text.
    virtual std::string_view Synopsis() const = 0;
    // How the store is opened before the command runs.
    virtual StoreOpening Opening() const { return StoreOpening::Listed; }
    // Runs with the arguments after the command's name, on an opened store.
    // Messages go to `err`, data to `out`. Throws UsageError for wrong arguments.
    virtual int Execute(Store& store, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) = 0;
};

// A command that works outside the store (browser-setup): the tool opens no
// store for it, so that it neither makes nor converts a data folder, nor stops
// at one that it could not use.
class StorelessCommand : public Command
{
public:
    // Runs with the arguments after the command's name.
    virtual int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) = 0;
    int Execute(Store&, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) final
    {
        return Run(args, out, err);
    }
};

// Thrown by a command whose arguments are wrong; the tool then prints the
// message and a line that names the help of the command the error belongs to.
struct UsageError
{
    explicit UsageError(std::string text) : message(std::move(text)) {}

    std::string message;
    // The command whose arguments are wrong; empty for the general options.
    std::string command;
};

// Every command the tool has, in the order of the usage text.
std::vector<std::unique_ptr<Command>> AllCommands();

} // namespace lk::cli
