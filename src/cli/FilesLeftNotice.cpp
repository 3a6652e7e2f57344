/*
 * Writes one line on err for each file that could not be removed, with the file's name quoted by
 * QuotedText; an empty list writes nothing.
 */
#include "cli/FilesLeftNotice.h"

#include "cli/VisibleText.h"

namespace lk::cli {

void TellFilesLeft(const std::vector<std::string>& files, std::ostream& err)
{
    for (const std::string& file : files) {
        err << "ledgerkeeper-cli: " + QuotedText(file) + " could not be removed; it stays in the data folder\n";
    }
}

} // namespace lk::cli
