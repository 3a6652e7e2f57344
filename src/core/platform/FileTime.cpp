/*
 * Converts between system_clock time points and FileTime's count. It rescales to 100-nanosecond
 * ticks and shifts by the gap between the Unix epoch and FileTime's own.
 */
#include "core/platform/FileTime.h"

namespace lk {

namespace {
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
// From 1601-01-01 to 1970-01-01.
constexpr Ticks kEpochDifference = std::chrono::seconds(11644473600LL);
} // namespace

FileTime FileTime::FromSystemClock(std::chrono::system_clock::time_point time)
{
    // duration_cast truncates toward zero, so anything finer than one tick is dropped and does not
    // come back through ToSystemClock.
    const Ticks sinceUnix = std::chrono::duration_cast<Ticks>(time.time_since_epoch());
    return FileTime{static_cast<std::uint64_t>((sinceUnix + kEpochDifference).count())};
}

std::chrono::system_clock::time_point FileTime::ToSystemClock() const
{
    // A tick count below the epoch gap gives a negative duration, and so a time point before the
    // system clock's epoch.
    const Ticks sinceUnix = Ticks(static_cast<std::int64_t>(ticks)) - kEpochDifference;
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceUnix));
}

FileTime FileTime::Now()
{
    return FromSystemClock(std::chrono::system_clock::now());
}

} // namespace lk
