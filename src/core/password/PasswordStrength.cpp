/*
 * Turns zxcvbn's estimate for a password into bits, a rating and a phrase for how long guessing
 * takes at kGuessesPerSecond. EstimateStrength fills the struct, and GuessingTime, GuessingLine
 * and StrengthLine only read it. Both lines compare GuessingTime's result with its "at once" word
 * to choose their wording.
 */
#include "core/password/PasswordStrength.h"

#include <cmath>
#include <zxcvbn.h>

namespace lk {

int PasswordStrength::GuessesExponent() const
{
    // Multiplying by log10(2) turns log2 into log10: 40 bits gives 12.04, rounded down to 12.
    return static_cast<int>(std::floor(bits * std::log10(2.0)));
}

std::string_view RatingWord(PasswordStrength::Rating rating)
{
    switch (rating) {
    case PasswordStrength::Rating::Weak:
        return "weak";
    case PasswordStrength::Rating::Fair:
        return "fair";
    case PasswordStrength::Rating::Good:
        return "good";
    case PasswordStrength::Rating::Strong:
        return "strong";
    }
    return "weak";
}

PasswordStrength::Rating RatingForBits(double bits)
{
    // Each bound belongs to the higher rating: exactly 40.0 is Fair, and exactly 100.0 is Strong.
    if (bits < 40.0) {
        return PasswordStrength::Rating::Weak;
    }
    if (bits < 65.0) {
        return PasswordStrength::Rating::Fair;
    }
    if (bits < 100.0) {
        return PasswordStrength::Rating::Good;
    }
    return PasswordStrength::Rating::Strong;
}

PasswordStrength EstimateStrength(std::string_view password)
{
    PasswordStrength strength;
    // An empty password keeps 0 bits and Weak without calling zxcvbn.
    if (password.empty()) {
        return strength;
    }
    // zxcvbn reads a zero-terminated text; a zero inside the password would end
    // it early, and the slot's text never holds one.
    const std::string text(password);
    strength.bits = ZxcvbnMatch(text.c_str(), nullptr, nullptr);
    // A NaN, an infinity or a negative result is taken as 0 bits, which rates Weak and reads "at
    // once".
    if (!std::isfinite(strength.bits) || strength.bits < 0.0) {
        strength.bits = 0.0;
    }
    strength.rating = RatingForBits(strength.bits);
    return strength;
}

std::string_view GuessingTime(const PasswordStrength& strength)
{
    // Seconds to try every guess the estimate counts, as a power of ten.
    const double seconds = strength.bits * std::log10(2.0) - std::log10(kGuessesPerSecond);
    struct Span
    {
        double belowPowerOfTen;
        std::string_view words;
    };
    // Each bound is log10 of the seconds in the span named beside it, for example 1.778 for 60
    // seconds, and the bounds rise so the first match wins. At 60 bits, 60 × 0.30103 − 10 = 8.06,
    // which falls below 9.499 and reads "years".
    static constexpr Span kSpans[] = {
        {0.0, "at once"},   {1.778, "seconds"}, // a minute
        {3.556, "minutes"},                     // an hour
        {4.937, "hours"},                       // a day
        {6.420, "days"},                        // a month
        {7.499, "months"},                      // a year
        {9.499, "years"},                       // a hundred years
    };
    for (const Span& span : kSpans) {
        if (seconds < span.belowPowerOfTen) {
            return span.words;
        }
    }
    // Past 10^9.499 seconds, about a hundred years.
    return "centuries";
}

std::string GuessingLine(const PasswordStrength& strength)
{
    const std::string_view time = GuessingTime(strength);
    // Compared with the word GuessingTime returns, so "at once" reads "guessed at once" instead of
    // "at once to guess".
    return time == "at once" ? "guessed at once" : std::string(time) + " to guess";
}

std::string StrengthLine(const PasswordStrength& strength)
{
    const std::string_view time = GuessingTime(strength);
    std::string line = "Strength: " + std::string(RatingWord(strength.rating)) + " \u2014 ";
    if (time == "at once") {
        return line + "guessed at once";
    }
    return line + std::string(time) + " at 10 billion guesses a second";
}

} // namespace lk
