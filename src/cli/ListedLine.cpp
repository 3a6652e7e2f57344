/*
 * Builds one listing line in the caller's string: the name as eight-bit text, then the
 * not-protected mark and the conflict mark in that order, then a newline. The reference returned
 * is that same string.
 */
#include "cli/ListedLine.h"

#include "cli/NotProtectedMark.h"
#include "core/explorer/ConflictMark.h"
#include "core/platform/TextConversion.h"

namespace lk::cli {

const std::string& ListedLine(std::u16string_view name, bool notProtected, bool inConflict, std::string& line)
{
    ToEightBit(name, line);
    if (notProtected) {
        line += kNotProtectedMark;
    }
    if (inConflict) {
        line += kConflictMark;
    }
    line.push_back('\n');
    return line;
}

} // namespace lk::cli
