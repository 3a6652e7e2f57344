/*
 * Chooses the per-user folders for runtime and cache files from the XDG environment variables,
 * with fallbacks. It hands out the runtime folder only once it exists and is private to this user.
 */
#include "core/platform/RuntimeFolder.h"

#include "core/platform/Folders.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lk {
namespace {

std::optional<std::filesystem::path> FolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset or empty variable counts as absent, so an empty XDG value falls back instead of
    // giving a relative path.
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

bool IsOwnerOnlyFolderOfThisUser(const std::filesystem::path& folder)
{
    struct stat info
    {};
    // lstat, not stat: a symbolic link to a folder fails this check.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

} // namespace

std::filesystem::path RuntimeFolder()
{
    if (const auto runtime = FolderFromEnvironment("XDG_RUNTIME_DIR")) {
        return *runtime / "ledgerkeeper";
    }
    // Without XDG_RUNTIME_DIR, the runtime folder is the cache folder itself.
    return CacheFolder();
}

std::filesystem::path CacheFolder()
{
    if (const auto cache = FolderFromEnvironment("XDG_CACHE_HOME")) {
        return *cache / "ledgerkeeper";
    }
    const auto home = FolderFromEnvironment("HOME");
    // With no HOME either, the path is relative to the working folder: ./.cache/ledgerkeeper.
    return home.value_or(".") / ".cache" / "ledgerkeeper";
}

std::optional<std::filesystem::path> PrivateRuntimeFolder()
{
    const std::filesystem::path folder = RuntimeFolder();
    std::error_code error;
    // The error is dropped; the next step decides whether the folder can be had.
    std::filesystem::create_directories(folder.parent_path(), error);
    if (!CreatePrivateFolder(folder)) {
        return std::nullopt;
    }
    // A link or a folder that someone else made in our place would let them
    // read or plant launch records: only our own 0700 folder is used.
    if (!IsOwnerOnlyFolderOfThisUser(folder)) {
        return std::nullopt;
    }
    return folder;
}

} // namespace lk
