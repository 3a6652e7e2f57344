#include "core/platform/Folders.h"

#include "core/platform/PrivatePermissions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace lk {

Folders Folders::Under(const std::filesystem::path& productFolder)
{
    return Folders{productFolder, productFolder / "Account", productFolder / "Program"};
}

Folders Folders::ForThisUser()
{
    if (const char* home = std::getenv("LEDGERKEEPER_HOME"); home != nullptr && *home != '\0') {
        return Under(home);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return Under(std::filesystem::path(xdg) / "LedgerKeeper");
    }
    const char* home = std::getenv("HOME");
    return Under(std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "LedgerKeeper");
}

namespace {

// What CreatePrivateFolder does, with the reason when the folder is not there afterwards.
std::error_code MakePrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken the owner's own rights away.
        ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
        return {errno, std::generic_category()};
    } else {
        TightenPrivateFolder(folder);
    }
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (error) {
        return error;
    }
    // Something that is not a folder may hold the name.
    return std::filesystem::is_directory(status) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
}

// The folders from the first missing one above `folder` down to `folder`
// itself, outermost first; empty when `folder` exists.
std::vector<std::filesystem::path> MissingFoldersDownTo(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> missing;
    std::error_code error;
    for (std::filesystem::path at = folder; at.has_relative_path() && !std::filesystem::exists(at, error);
         at = at.parent_path()) {
        missing.push_back(at);
    }
    std::reverse(missing.begin(), missing.end());
    return missing;
}

// `folder` as an absolute path without a trailing separator or dot steps, so
// that its parents are the folders above it.
std::filesystem::path Plain(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::path plain = std::filesystem::absolute(folder, error).lexically_normal();
    if (error) {
        plain = folder.lexically_normal();
    }
    return plain.has_filename() || !plain.has_relative_path() ? plain : plain.parent_path();
}

} // namespace

bool CreatePrivateFolder(const std::filesystem::path& folder)
{
    return !MakePrivateFolder(folder);
}

std::optional<FileFailure> CreatePrivateFolders(const std::filesystem::path& folder)
{
    const std::vector<std::filesystem::path> missing = MissingFoldersDownTo(Plain(folder));
    if (missing.empty()) {
        // An existing folder left loose by an earlier start is tightened, as
        // CreatePrivateFolder does; the folders above it are the user's business.
        if (const std::error_code cause = MakePrivateFolder(folder)) {
            return FileFailure{FileAction::CreateFolder, folder, cause};
        }
        return std::nullopt;
    }
    for (const std::filesystem::path& step : missing) {
        if (const std::error_code cause = MakePrivateFolder(step)) {
            return FileFailure{FileAction::CreateFolder, step, cause};
        }
    }
    return std::nullopt;
}

} // namespace lk
