#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace lk::cli {

// Names on `err`, one a line, each file of the data folder that could not be
// removed: left there, it brings its account back at the next load.
void TellFilesLeft(const std::vector<std::string>& files, std::ostream& err);

} // namespace lk::cli
