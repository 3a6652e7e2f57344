#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lk {

// The hash of a time-based one-time code.
enum class TotpAlgorithm
{
    Sha1,
    Sha256,
    Sha512,
};

// The name an otpauth address gives the algorithm: "SHA1", "SHA256", "SHA512".
std::string_view TotpAlgorithmName(TotpAlgorithm algorithm);
// The algorithm of a name as otpauth addresses write it, without regard to case
// ("sha256" and "SHA-256" too); nothing for any other name.
std::optional<TotpAlgorithm> TotpAlgorithmNamed(std::string_view name);

inline constexpr unsigned kTotpDefaultDigits = 6;
inline constexpr unsigned kTotpDefaultPeriod = 30;
// A code that stays valid for more than a day is no one-time code: such a
// period is a mistake or an attempt to make the clipboard keep a code.
inline constexpr unsigned kTotpLongestPeriod = 86400;
inline constexpr unsigned kTotpFewestDigits = 6;
inline constexpr unsigned kTotpMostDigits = 8;

// Everything a time-based code is made from. `Secret` is the shared key in
// base32, upper case, without blanks or padding: it is as secret as a
// password, and wiped when the setup goes.
struct TotpSetup
{
    std::string Secret;
    unsigned Digits = kTotpDefaultDigits;
    unsigned Period = kTotpDefaultPeriod;
    TotpAlgorithm Algorithm = TotpAlgorithm::Sha1;
    // Who issued the secret ("Example Mail"), and the login it belongs to
    // ("alice@example.com"): both only name the code, neither changes it.
    std::string Issuer;
    std::string Label;

    TotpSetup() = default;
    TotpSetup(const TotpSetup&) = default;
    TotpSetup(TotpSetup&&) = default;
    TotpSetup& operator=(const TotpSetup&) = default;
    TotpSetup& operator=(TotpSetup&&) = default;
    ~TotpSetup();
};

// A setup read from text, or the reason the text was refused, worded for the
// user ("The number of digits must be 6, 7 or 8.").
struct TotpReading
{
    std::optional<TotpSetup> Setup;
    std::string Refusal;

    static TotpReading Refused(std::string reason) { return {std::nullopt, std::move(reason)}; }
    explicit operator bool() const { return Setup.has_value(); }
};

} // namespace lk
