/*
 * Packs a stat result's device, inode, size and modification and change times into one FileStamp,
 * so stamps taken at two moments differ whenever any of these does.
 */
#include "core/platform/posix/StatStamp.h"

#include <fcntl.h>

namespace lk {

FileStamp StampOf(const struct stat& info)
{
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size),
                     info.st_mtim.tv_sec * kNanosecondsPerSecond + info.st_mtim.tv_nsec,
                     info.st_ctim.tv_sec * kNanosecondsPerSecond + info.st_ctim.tv_nsec};
}

std::optional<FileStamp> RegularFileStampAt(int folder, const std::string& name)
{
    struct stat info
    {};
    // AT_SYMLINK_NOFOLLOW examines a link itself, which is not a regular file, so a link yields
    // nothing.
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return StampOf(info);
}

} // namespace lk
