/*
 * Checks the cost settings for deriving a wrapping key from a password: the default, tuning from
 * the measured time of one pass, and the bounds that Acceptable applies to stored costs.
 * DeriveWrappingKey is checked for giving the same key for the same inputs and a different key
 * when any single input changes. The cheapest cost is used there to keep the tests quick.
 */
#include "core/protect/KeyDerivationCost.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

TEST(KeyDerivationCost, AKeyFileForUseTakes256MiB)
{
    // 256 << 20 bytes is 256 MiB.
    EXPECT_EQ(KeyDerivationCost{}.memory, 256u << 20);
    EXPECT_TRUE(KeyDerivationCost{}.Acceptable());
}

struct TuningCase
{
    const char* name;
    nanoseconds onePass;
    milliseconds target;
    std::uint64_t passes;
};

class TuningTable : public ::testing::TestWithParam<TuningCase>
{};

TEST_P(TuningTable, TakesAsManyPassesAsFitTheTarget)
{
    const TuningCase& c = GetParam();
    // The timing function returns a fixed duration, so the tuned pass count depends only on the
    // table row.
    const KeyDerivationCost cost = KeyDerivationCost::TunedWith([&] { return c.onePass; }, c.target);
    EXPECT_EQ(cost.passes, c.passes);
    EXPECT_EQ(cost.memory, KeyDerivationCost::kMemory);
    EXPECT_TRUE(cost.Acceptable());
}

INSTANTIATE_TEST_SUITE_P(
    KeyDerivationCost, TuningTable,
    ::testing::Values(TuningCase{"tenthOfASecond", milliseconds(100), milliseconds(1000), 10},
                      TuningCase{"roundsDown", milliseconds(300), milliseconds(1000), 3},
                      TuningCase{"slowMachineKeepsTheLeast", milliseconds(600), milliseconds(1000), 2},
                      TuningCase{"slowerThanTheTarget", milliseconds(5000), milliseconds(1000), 2},
                      TuningCase{"fastMachineStopsAtTheMost", nanoseconds(1), milliseconds(1000), 10},
                      TuningCase{"noTimeAtAll", nanoseconds(0), milliseconds(1000), 10},
                      TuningCase{"shorterTarget", milliseconds(100), milliseconds(500), 5}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoundsCase
{
    const char* name;
    KeyDerivationCost cost;
    bool acceptable;
};

class BoundsTable : public ::testing::TestWithParam<BoundsCase>
{};

TEST_P(BoundsTable, KeepsStoredCostsInBounds)
{
    EXPECT_EQ(GetParam().cost.Acceptable(), GetParam().acceptable);
}

// The rows accept 1 to 24 passes and memory from 8 KiB to 256 MiB. Both ends are checked with one
// step past each.
INSTANTIATE_TEST_SUITE_P(KeyDerivationCost, BoundsTable,
                         ::testing::Values(BoundsCase{"least", KeyDerivationCost::Least(), true},
                                           BoundsCase{"mostOfBoth", {24, 256ULL << 20}, true},
                                           BoundsCase{"mostTunedTwiceOver", {20, 256ULL << 20}, true},
                                           BoundsCase{"noPasses", {0, 256ULL << 20}, false},
                                           BoundsCase{"tooManyPasses", {25, 256ULL << 20}, false},
                                           BoundsCase{"passesOfADamagedFile", {64, 256ULL << 20}, false},
                                           BoundsCase{"tooLittleMemory", {2, (8ULL << 10) - 1}, false},
                                           BoundsCase{"tooMuchMemory", {2, (256ULL << 20) + 1}, false},
                                           BoundsCase{"absurd", {~0ULL, ~0ULL}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// If CopyOf fails, an empty buffer is used instead.
SecretBuffer Password(std::string_view text)
{
    auto buffer = SecretBuffer::CopyOf(text);
    return buffer ? std::move(*buffer) : SecretBuffer();
}

// Fills every byte of the salt with one value, so Salt(1) and Salt(2) differ in every byte.
std::array<std::uint8_t, kSaltSize> Salt(std::uint8_t fill)
{
    std::array<std::uint8_t, kSaltSize> salt{};
    salt.fill(fill);
    return salt;
}

TEST(DeriveWrappingKey, TheSameInputsGiveTheSameKeyAndAnyChangeAnother)
{
    const KeyDerivationCost cost = KeyDerivationCost::Least();
    const auto key = DeriveWrappingKey(Password("master"), Salt(1), cost);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), kDerivedKeySize);

    const auto again = DeriveWrappingKey(Password("master"), Salt(1), cost);
    ASSERT_TRUE(again.has_value());
    EXPECT_TRUE(SameSecret(*key, *again));

    const auto otherSalt = DeriveWrappingKey(Password("master"), Salt(2), cost);
    const auto otherPassword = DeriveWrappingKey(Password("Master"), Salt(1), cost);
    // Raising either the passes or the memory by itself changes the key, so both must be stored
    // with the key file.
    const auto otherPasses = DeriveWrappingKey(Password("master"), Salt(1), KeyDerivationCost{2, cost.memory});
    const auto otherMemory = DeriveWrappingKey(Password("master"), Salt(1), KeyDerivationCost{1, 2 * cost.memory});
    for (const auto* other : {&otherSalt, &otherPassword, &otherPasses, &otherMemory}) {
        ASSERT_TRUE(other->has_value());
        EXPECT_FALSE(SameSecret(*key, **other));
    }
}

TEST(DeriveWrappingKey, AnEmptyPasswordStillGivesAKey)
{
    // An empty password still yields a key of the full size.
    const auto key = DeriveWrappingKey(SecretBuffer(), Salt(0), KeyDerivationCost::Least());
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), kDerivedKeySize);
}

TEST(DeriveWrappingKey, RefusesACostOutOfBounds)
{
    // A cost with zero passes and one asking for 1 TiB of memory are both refused, so no key is
    // given.
    EXPECT_FALSE(DeriveWrappingKey(Password("master"), Salt(0), KeyDerivationCost{0, 8192}).has_value());
    EXPECT_FALSE(DeriveWrappingKey(Password("master"), Salt(0), KeyDerivationCost{1, 1ULL << 40}).has_value());
}

} // namespace
} // namespace lk
