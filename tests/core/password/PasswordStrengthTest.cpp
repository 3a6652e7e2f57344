/*
 * Checks the password strength estimate. Sample passwords are rated, and the rating thresholds are
 * checked in bits. The guessing time in words comes from the bits, and the summary lines combine
 * the rating with that time. The thresholds are checked on both sides: under 40 bits weak, from 40
 * fair, from 65 good, and from 100 strong.
 */
#include "core/password/PasswordStrength.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

struct StrengthCase
{
    std::string password;
    PasswordStrength::Rating rating;
};

class PasswordStrengthTest : public ::testing::TestWithParam<StrengthCase>
{};

TEST_P(PasswordStrengthTest, RatesKnownPasswords)
{
    const PasswordStrength strength = EstimateStrength(GetParam().password);
    // Ratings are compared as words so that a failure prints readable text. The bits show how
    // close the estimate came to a threshold.
    EXPECT_EQ(RatingWord(strength.rating), RatingWord(GetParam().rating))
        << GetParam().password << ": " << strength.bits << " bits";
}

// Common words, digit runs and a keyboard row must rate weak, even at ten characters.
INSTANTIATE_TEST_SUITE_P(Known, PasswordStrengthTest,
                         ::testing::Values(StrengthCase{"", PasswordStrength::Rating::Weak},
                                           StrengthCase{"password", PasswordStrength::Rating::Weak},
                                           StrengthCase{"123456", PasswordStrength::Rating::Weak},
                                           StrengthCase{"qwertyuiop", PasswordStrength::Rating::Weak},
                                           StrengthCase{"Tr0ub4dor&3", PasswordStrength::Rating::Fair},
                                           StrengthCase{"kX9#mQ2$vL7pZ4", PasswordStrength::Rating::Good},
                                           StrengthCase{"q7$Kp2!vZ9#mLx4&Rb8@Wn3^", PasswordStrength::Rating::Strong}));

struct ThresholdCase
{
    double bits;
    PasswordStrength::Rating rating;
};

class RatingThresholdTest : public ::testing::TestWithParam<ThresholdCase>
{};

TEST_P(RatingThresholdTest, Words)
{
    EXPECT_EQ(RatingForBits(GetParam().bits), GetParam().rating) << GetParam().bits;
}

// Each threshold is tested just below and exactly at its value, so a strict versus inclusive
// comparison shows.
INSTANTIATE_TEST_SUITE_P(Bits, RatingThresholdTest,
                         ::testing::Values(ThresholdCase{0.0, PasswordStrength::Rating::Weak},
                                           ThresholdCase{39.9, PasswordStrength::Rating::Weak},
                                           ThresholdCase{40.0, PasswordStrength::Rating::Fair},
                                           ThresholdCase{64.9, PasswordStrength::Rating::Fair},
                                           ThresholdCase{65.0, PasswordStrength::Rating::Good},
                                           ThresholdCase{99.9, PasswordStrength::Rating::Good},
                                           ThresholdCase{100.0, PasswordStrength::Rating::Strong}));

TEST(StrengthLineTest, GuessesAsAPowerOfTen)
{
    PasswordStrength strength;
    strength.bits = 70.0; // 2^70 is about 1.18 * 10^21
    // The exponent is the whole part of 70 × log10 2, about 21.07.
    EXPECT_EQ(strength.GuessesExponent(), 21);
}

struct GuessingCase
{
    double bits;
    const char* time;
};

class GuessingTimeTest : public testing::TestWithParam<GuessingCase>
{};

// At ten billion guesses a second: 2^33.2 guesses take a second, 2^70 about
// 3,700 years.
TEST_P(GuessingTimeTest, TheTimeInWordsAtTenBillionGuessesASecond)
{
    PasswordStrength strength;
    strength.bits = GetParam().bits;
    EXPECT_EQ(GuessingTime(strength), GetParam().time) << GetParam().bits;
}

// At 10^10 guesses a second: 2^30 takes about 0.1 s, so "at once". 2^40 takes about 110 s,
// minutes. 2^46 takes about 2 hours, and 2^50 about 1.3 days. 2^55 takes about 42 days, months,
// and 2^60 about 3.7 years. Every span beyond stays "centuries".
INSTANTIATE_TEST_SUITE_P(Spans, GuessingTimeTest,
                         testing::Values(GuessingCase{0.0, "at once"}, GuessingCase{30.0, "at once"},
                                         GuessingCase{33.3, "seconds"}, GuessingCase{40.0, "minutes"},
                                         GuessingCase{46.0, "hours"}, GuessingCase{50.0, "days"},
                                         GuessingCase{55.0, "months"}, GuessingCase{60.0, "years"},
                                         GuessingCase{70.0, "centuries"}, GuessingCase{200.0, "centuries"}));

TEST(StrengthLineTest, TheRatingAndTheTimeInWords)
{
    PasswordStrength strength;
    strength.bits = 70.0;
    // The rating is set from the bits by hand, so the line shows "good", which matches 70 bits.
    strength.rating = RatingForBits(strength.bits);
    EXPECT_EQ(StrengthLine(strength), "Strength: good \u2014 centuries at 10 billion guesses a second");
    EXPECT_EQ(GuessingLine(strength), "centuries to guess");
    // A default strength must read as weak and guessed at once.
    EXPECT_EQ(StrengthLine(PasswordStrength{}), "Strength: weak \u2014 guessed at once");
    EXPECT_EQ(GuessingLine(PasswordStrength{}), "guessed at once");
}

} // namespace
} // namespace lk
