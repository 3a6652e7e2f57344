#pragma once

#include "cli/Command.h"

#include <memory>
#include <string>
#include <vector>

namespace lk::cli {

// The tool's texts about itself: the usage text of --help and help, the help
// of one command, and the line after a wrong command line that says where to
// look.
std::string UsageText(const std::vector<std::unique_ptr<Command>>& commands);
std::string CommandHelpText(const Command& command);
std::string HelpHint(std::string_view command);

// Whether a command's arguments ask for its help: "--help" among its options,
// before a "--" that ends them.
bool AsksForHelp(const std::vector<std::string>& args);

} // namespace lk::cli
