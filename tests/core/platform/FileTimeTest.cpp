/*
 * Checks FileTime: a count of 100-nanosecond ticks converted to and from system_clock, split into
 * two 32-bit halves, and read from the current time.
 */
#include "core/platform/FileTime.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

TEST(FileTime, CountsHundredNanosecondsSince1601)
{
    const auto unixEpoch = std::chrono::system_clock::time_point{};
    // At the Unix epoch the count is 11,644,473,600 seconds × 10^7 ticks.
    EXPECT_EQ(FileTime::FromSystemClock(unixEpoch).ticks, 116444736000000000ULL);
    const auto later = unixEpoch + std::chrono::seconds(1) + std::chrono::microseconds(3);
    // One second adds 10,000,000 ticks, and 3 µs adds 30.
    EXPECT_EQ(FileTime::FromSystemClock(later).ticks, 116444736000000000ULL + 10'000'000ULL + 30ULL);
}

TEST(FileTime, GoesBackToTheSameSystemClockTime)
{
    const auto unixEpoch = std::chrono::system_clock::time_point{};
    // Every time here is a whole number of 100 ns ticks, so the round trip must be exact;
    // 1,234,500 ns is 12,345 ticks. One time lies before the Unix epoch.
    const std::chrono::system_clock::time_point times[] = {
        unixEpoch,
        unixEpoch + std::chrono::seconds(1) + std::chrono::microseconds(3),
        unixEpoch - std::chrono::hours(24 * 365),
        unixEpoch + std::chrono::seconds(1'700'000'000) + std::chrono::nanoseconds(1'234'500),
    };
    for (const auto time : times) {
        EXPECT_EQ(FileTime::FromSystemClock(time).ToSystemClock(), time);
    }
    EXPECT_EQ(FileTime{116444736000000000ULL}.ToSystemClock(), unixEpoch);
}

TEST(FileTime, SplitsIntoHalves)
{
    // High holds the upper 32 bits and Low the lower 32.
    const FileTime time{(std::uint64_t{30000000} << 32) | 1234};
    EXPECT_EQ(time.High(), 30000000u);
    EXPECT_EQ(time.Low(), 1234u);
}

TEST(FileTime, NowIsAfter2020)
{
    EXPECT_GT(FileTime::Now().ticks, 132223104000000000ULL); // 2020-01-01
}

} // namespace
} // namespace lk
