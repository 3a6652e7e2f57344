#pragma once

#include "cli/Command.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace lk::cli {

// The whole command line of ledgerkeeper-cli after the program's name: the
// general options, help, then the command on its store. Data and help go to
// `out`, messages to `err`; standard input (file descriptor 0) holds the
// passwords of --master-stdin and --password-stdin. Returns the exit status.
int RunCommandLine(const std::vector<std::unique_ptr<Command>>& commands, const std::vector<std::string>& args,
                   std::ostream& out, std::ostream& err);

} // namespace lk::cli
