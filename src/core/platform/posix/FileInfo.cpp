/*
 * Converts a file's modification time between POSIX seconds and nanoseconds since 1970 and ticks
 * of 100 nanoseconds since 1601; it is read together with the size and written back on its own.
 */
#include "core/platform/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace lk {

namespace {
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kEpochDifferenceSeconds = 11644473600ULL;
constexpr std::uint64_t kTicksPerSecond = 10'000'000ULL;
} // namespace

std::optional<FileInfo> ReadFileInfo(const std::filesystem::path& file)
{
    struct stat info
    {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // Times before 1601 can't be written as a file time; they count as its start.
    const std::int64_t seconds =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) + static_cast<std::int64_t>(kEpochDifferenceSeconds);
    // The Unix epoch, second 0, becomes 11644473600 × 10,000,000 ticks; the nanoseconds lose their
    // last two digits.
    const std::uint64_t ticks = seconds < 0 ? 0
                                            : static_cast<std::uint64_t>(seconds) * kTicksPerSecond +
                                                  static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100;
    return FileInfo{static_cast<std::uint64_t>(info.st_size), FileTime{ticks}};
}

bool SetLastWriteTime(const std::filesystem::path& file, FileTime time)
{
    const std::int64_t seconds =
        static_cast<std::int64_t>(time.ticks / kTicksPerSecond) - static_cast<std::int64_t>(kEpochDifferenceSeconds);
    const long nanoseconds = static_cast<long>(time.ticks % kTicksPerSecond) * 100;
    // UTIME_OMIT leaves the access time as it was; flag 0 follows links, so a link's target gets
    // the new modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
    return ::utimensat(AT_FDCWD, file.c_str(), times, 0) == 0;
}

} // namespace lk
