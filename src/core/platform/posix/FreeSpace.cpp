/*
 * Returns how many bytes an unprivileged user may still write on the file system holding `path`,
 * or nothing when statvfs fails.
 */
#include "core/platform/FreeSpace.h"

#include <sys/statvfs.h>

namespace lk {

std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& path)
{
    struct statvfs info
    {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail counts blocks free to non-root users in units of f_frsize; both are widened to 64
    // bits before they are multiplied.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

} // namespace lk
