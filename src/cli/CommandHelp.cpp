/*
 * Builds the tool's help texts from the commands' synopses. UsageText puts every command after the
 * general options, CommandHelpText one command's synopsis after them, and both end with the exit
 * statuses. HelpHint is the line printed after a wrong command line.
 */
#include "cli/CommandHelp.h"

#include <algorithm>
#include <sstream>

namespace lk::cli {
namespace {

// Ends in a space, so "COMMAND" or a command's synopsis follows it directly.
constexpr std::string_view kGeneralOptions = "ledgerkeeper-cli [--home DIR] [--master-stdin] ";
constexpr std::string_view kExitStatus =
    "exit status: 0 done, 1 refused, not found or failed (the reason on standard error), 2 wrong usage\n";

} // namespace

std::string UsageText(const std::vector<std::unique_ptr<Command>>& commands)
{
    std::ostringstream text;
    text << "usage: " << kGeneralOptions
         << "COMMAND [ARGS]\n"
            "       ledgerkeeper-cli COMMAND --help | help [COMMAND] | --version | --help\n\n"
            "  --home DIR   the product folder (default: LEDGERKEEPER_HOME, else the user's data folder);\n"
            "               the accounts live in DIR/Account\n"
            "  --master-stdin  master passwords come from standard input, one line per password asked,\n"
            "               in the order asked (default: asked at the terminal without echo); a protected\n"
            "               store asks for its master password before every command\n"
            "  --version    prints the version and ends\n"
            "  --help       prints this text and ends; COMMAND --help and help COMMAND print that command's help\n\n"
            "commands:\n";
    // In the vector's order, which AllCommands makes the order of the usage text.
    for (const auto& command : commands) {
        text << "  " << command->Synopsis() << '\n';
    }
    text << '\n' << kExitStatus;
    return text.str();
}

std::string CommandHelpText(const Command& command)
{
    std::ostringstream text;
    text << "usage: " << kGeneralOptions << command.Synopsis() << "\n\n"
         << "The general options: ledgerkeeper-cli --help\n"
         << kExitStatus;
    return text.str();
}

std::string HelpHint(std::string_view command)
{
    // An empty name marks an error in the general options, so the hint points at the whole usage.
    if (command.empty()) {
        return "Run 'ledgerkeeper-cli --help' for the commands and options.";
    }
    return "Run 'ledgerkeeper-cli " + std::string(command) + " --help' for its options.";
}

bool AsksForHelp(const std::vector<std::string>& args)
{
    // Only the words before the first "--" count: {"x", "--", "--help"} asks for no help, since
    // "--help" there is a positional word.
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::find(args.begin(), end, "--help") != end;
}

} // namespace lk::cli
