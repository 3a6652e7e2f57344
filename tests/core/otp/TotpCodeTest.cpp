/*
 * Tests ComputeTotpCode, which takes a setup and a Unix time in seconds. The counter is the time
 * divided by the period, and the result holds Digits decimal digits as text plus SecondsLeft in
 * the current period. The published vectors cover all three algorithms, and the remaining tests
 * show the digit count, the countdown, and the setups for which no code is made.
 */
#include "core/otp/TotpCode.h"

#include <gtest/gtest.h>
#include <string>

namespace lk {
namespace {

// The shared keys of RFC 6238's test vectors, ASCII "1234567890" repeated to
// 20, 32 and 64 bytes, in base32.
constexpr const char* kSha1Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// 52 base32 characters carry 260 bits, enough for 32 bytes. The 103 characters below carry 515
// bits, enough for 64 bytes.
constexpr const char* kSha256Key = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA";
constexpr const char* kSha512Key =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA";

struct Vector
{
    std::int64_t Time;
    TotpAlgorithm Algorithm;
    const char* Code;
};

// Period stays at its default, which these vectors need to be 30 seconds.
TotpSetup VectorSetup(TotpAlgorithm algorithm)
{
    TotpSetup setup;
    setup.Algorithm = algorithm;
    setup.Digits = 8;
    setup.Secret = algorithm == TotpAlgorithm::Sha1     ? kSha1Key
                   : algorithm == TotpAlgorithm::Sha256 ? kSha256Key
                                                        : kSha512Key;
    return setup;
}

class RfcVectors : public testing::TestWithParam<Vector>
{};

TEST_P(RfcVectors, GiveThePublishedCode)
{
    const Vector& vector = GetParam();
    const auto code = ComputeTotpCode(VectorSetup(vector.Algorithm), vector.Time);
    ASSERT_TRUE(code.has_value());
    // Digits is text, so leading zeros such as in "07081804" are kept.
    EXPECT_EQ(code->Digits, vector.Code);
}

// The time 20000000000 is beyond 32 bits, so the counter must be computed in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    TotpCode, RfcVectors,
    testing::Values(
        Vector{59, TotpAlgorithm::Sha1, "94287082"}, Vector{59, TotpAlgorithm::Sha256, "46119246"},
        Vector{59, TotpAlgorithm::Sha512, "90693936"}, Vector{1111111109, TotpAlgorithm::Sha1, "07081804"},
        Vector{1111111109, TotpAlgorithm::Sha256, "68084774"}, Vector{1111111109, TotpAlgorithm::Sha512, "25091201"},
        Vector{1111111111, TotpAlgorithm::Sha1, "14050471"}, Vector{1111111111, TotpAlgorithm::Sha256, "67062674"},
        Vector{1111111111, TotpAlgorithm::Sha512, "99943326"}, Vector{1234567890, TotpAlgorithm::Sha1, "89005924"},
        Vector{1234567890, TotpAlgorithm::Sha256, "91819424"}, Vector{1234567890, TotpAlgorithm::Sha512, "93441116"},
        Vector{2000000000, TotpAlgorithm::Sha1, "69279037"}, Vector{2000000000, TotpAlgorithm::Sha256, "90698825"},
        Vector{2000000000, TotpAlgorithm::Sha512, "38618901"}, Vector{20000000000, TotpAlgorithm::Sha1, "65353130"},
        Vector{20000000000, TotpAlgorithm::Sha256, "77737706"},
        Vector{20000000000, TotpAlgorithm::Sha512, "47863826"}));

TEST(TotpCode, SixDigitsAreTheLastSixOfTheTruncatedValue)
{
    TotpSetup setup = VectorSetup(TotpAlgorithm::Sha1);
    setup.Digits = 6;
    // Fewer digits keep the tail of the 8-digit code "94287082": 6 digits give "287082".
    EXPECT_EQ(ComputeTotpCode(setup, 59)->Digits, "287082");
    setup.Digits = 7;
    EXPECT_EQ(ComputeTotpCode(setup, 59)->Digits, "4287082");
}

TEST(TotpCode, SecondsLeftCountDownToTheNextPeriod)
{
    TotpSetup setup = VectorSetup(TotpAlgorithm::Sha1);
    const struct
    {
        std::int64_t Time;
        unsigned Period;
        unsigned Left;
    } cases[] = {{0, 30, 30}, {1, 30, 29}, {29, 30, 1}, {30, 30, 30}, {59, 30, 1}, {100, 60, 20}, {7, 1, 1}};
    // SecondsLeft is the period minus the time modulo the period. At 59 with period 30 that is 30
    // - 29 = 1, and at 100 with period 60 it is 60 - 40 = 20. A time on a boundary gives the whole
    // period, never 0.
    for (const auto& c : cases) {
        setup.Period = c.Period;
        const auto code = ComputeTotpCode(setup, c.Time);
        ASSERT_TRUE(code.has_value()) << c.Time;
        EXPECT_EQ(code->SecondsLeft, c.Left) << c.Time << " / " << c.Period;
    }
}

TEST(TotpCode, ALongerPeriodChangesTheCode)
{
    TotpSetup setup = VectorSetup(TotpAlgorithm::Sha1);
    setup.Period = 60;
    // Counter 1111111109 / 60 = 18518518 differs from the 30-second counter.
    EXPECT_NE(ComputeTotpCode(setup, 1111111109)->Digits, "07081804");
    // Both times divide by 60 to 18518518 (60 × 18518518 = 1111111080), so they give the same
    // code.
    EXPECT_EQ(ComputeTotpCode(setup, 1111111109)->Digits, ComputeTotpCode(setup, 1111111080)->Digits);
}

TEST(TotpCode, ASetupThatCannotMakeACodeGivesNone)
{
    const auto unusable = [](auto change) {
        TotpSetup setup = VectorSetup(TotpAlgorithm::Sha1);
        change(setup);
        return !ComputeTotpCode(setup, 59).has_value();
    };
    // A period of 0 gives no code rather than dividing by zero, and only 6, 7 or 8 digits are
    // accepted.
    EXPECT_TRUE(unusable([](TotpSetup& s) { s.Period = 0; }));
    EXPECT_TRUE(unusable([](TotpSetup& s) { s.Digits = 5; }));
    EXPECT_TRUE(unusable([](TotpSetup& s) { s.Digits = 9; }));
    EXPECT_TRUE(unusable([](TotpSetup& s) { s.Secret = "not base32!"; }));
    EXPECT_TRUE(unusable([](TotpSetup& s) { s.Secret.clear(); }));
    // A secret that doesn't decode, an empty one, and a time before 0 give no code.
    EXPECT_TRUE(ComputeTotpCode(VectorSetup(TotpAlgorithm::Sha1), -1) == std::nullopt);
}

TEST(TotpCode, NowGivesACodeOfTheSetupsLength)
{
    const auto code = ComputeTotpCodeNow(VectorSetup(TotpAlgorithm::Sha256));
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->Digits.size(), 8u);
    // With the default period, SecondsLeft always lies between 1 and 30.
    EXPECT_GE(code->SecondsLeft, 1u);
    EXPECT_LE(code->SecondsLeft, 30u);
}

} // namespace
} // namespace lk
