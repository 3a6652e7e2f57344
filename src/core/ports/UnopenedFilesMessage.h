#pragma once

#include <string>
#include <vector>

namespace lk {

// What the user reads about protected account files that did not open: why a
// file may not open, and the files by name, one a line: the first `mostNamed`
// of them, and how many more.
std::u16string UnopenedFilesMessage(const std::vector<std::string>& fileNames, std::size_t mostNamed);

} // namespace lk
