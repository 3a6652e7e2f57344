/*
 * Builds the message about protected account files that could not be opened: a singular or plural
 * first sentence, why, then up to mostNamed indented names and a count of the rest.
 */
#include "core/ports/UnopenedFilesMessage.h"

#include "core/platform/TextConversion.h"

namespace lk {

std::u16string UnopenedFilesMessage(const std::vector<std::string>& fileNames, std::size_t mostNamed)
{
    // Zero names also take the plural wording.
    std::u16string text = fileNames.size() == 1 ? u"A protected account file could not be opened and is not listed."
                                                : u"Protected account files could not be opened and are not listed.";
    text += u" A file opens only in the store that wrote it, under the name it was written under, and "
            u"unchanged: it was damaged, renamed or copied from another store. It stays in the data folder "
            u"as it is.";
    for (std::size_t i = 0; i < fileNames.size() && i < mostNamed; ++i) {
        text += u"\n    ";
        text += FromEightBit(fileNames[i]);
    }
    // With 23 names and mostNamed 20, the message lists 20 names and ends in "and 3 more".
    if (fileNames.size() > mostNamed) {
        text += u"\n    and " + FromEightBit(std::to_string(fileNames.size() - mostNamed)) + u" more";
    }
    return text;
}

} // namespace lk
