/*
 * Asks the file system that holds a path how many bytes an unprivileged program may still use. It
 * uses statvfs on POSIX and std::filesystem::space elsewhere, and gives nothing when the query
 * fails.
 */
#include "core/platform/FreeSpace.h"

#ifndef _WIN32
#include <sys/statvfs.h>
#endif

namespace lk {

std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& path)
{
#ifndef _WIN32
    struct statvfs info
    {};
    if (::statvfs(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_bavail counts free blocks outside the reserved ones, each f_frsize bytes long, and the
    // product is taken in 64 bits. For example, 1000 blocks × 4096 gives 4'096'000.
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
#else
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(path, error);
    if (error) {
        return std::nullopt;
    }
    return space.available;
#endif
}

} // namespace lk
