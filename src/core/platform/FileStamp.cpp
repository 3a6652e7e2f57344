/*
 * Gives the start of a look less kFileTimeGranularity, in nanoseconds since the system clock's
 * epoch; for a start at 10 s that is 8'000'000'000.
 */
#include "core/platform/FileStamp.h"

namespace lk {

std::int64_t RecentFrom(std::chrono::system_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>((start - kFileTimeGranularity).time_since_epoch())
        .count();
}

} // namespace lk
