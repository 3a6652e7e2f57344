#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace lk {

// What the file system says of a file without reading it: which file it is and
// when it last changed. As git's index does, a file whose stamp is the one seen
// before is taken to hold what it held then, unless that stamp was too recent to
// tell a second change by: a write within the same step of the file system's
// clock leaves the times as they were.
struct FileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    // Nanoseconds since 1970.
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const FileStamp&) const = default;

    // Whether the file's times are older than `recentFrom` (nanoseconds since 1970):
    // only then does an unchanged stamp prove unchanged bytes.
    [[nodiscard]] bool StableBefore(std::int64_t recentFrom) const
    {
        return changed < recentFrom && modified < recentFrom;
    }
};

// How recent a change must be for its stamp not to be trusted alone: file
// systems count time in steps of up to two seconds, and the clock that stamps
// files lags the system's by a tick.
inline constexpr std::chrono::seconds kFileTimeGranularity{2};

// The moment before which a file's times prove it stable, for a look at files
// that begins at `start`.
std::int64_t RecentFrom(std::chrono::system_clock::time_point start);

// The stamp of the regular file `name` in the folder open as `folder`, a link
// not followed; nothing when there is no regular file of that name.
std::optional<FileStamp> RegularFileStampAt(int folder, const std::string& name);

} // namespace lk
