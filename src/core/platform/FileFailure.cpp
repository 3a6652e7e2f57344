/*
 * Puts a FileFailure into one line of words and turns a system error code into a FileResult. The
 * text is "Could not ", then the action's verb, then the path, then the system's message when
 * there is one.
 */
#include "core/platform/FileFailure.h"

namespace lk {
namespace {

// Each verb ends in a space, so the path can be appended straight after it.
std::string_view Doing(FileAction action)
{
    switch (action) {
    case FileAction::Read:
        return "read ";
    case FileAction::Write:
        return "write ";
    case FileAction::Remove:
        return "remove ";
    case FileAction::CreateFolder:
        return "create the folder ";
    }
    // Reached only for a value outside the four named actions, which an enum class can still hold
    // through a cast.
    return "use ";
}

} // namespace

std::string DescribeFileFailure(const FileFailure& failure)
{
    std::string words = "Could not ";
    words += Doing(failure.action);
    words += failure.path.string();
    // An empty error_code adds nothing, so the words end at the path.
    if (failure.cause) {
        words += ": " + failure.cause.message();
    }
    return words;
}

FileResult FileResultOf(FileAction action, const std::filesystem::path& path, std::error_code cause)
{
    // An error code of zero means done: a result with no failure reads as true.
    if (!cause) {
        return {};
    }
    return FileResult{FileFailure{action, path, cause}};
}

} // namespace lk
