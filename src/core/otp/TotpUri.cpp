/*
 * Reads an otpauth address or a bare base32 secret into a TotpSetup, and writes a setup back as an
 * address or as the query text an account keeps. ReadTotpText trims the text and sends addresses
 * to ReadAddress. ReadAddress splits the address into type, label and query, and takes the secret
 * first through SecretParameter and NormalizeBase32Secret. It then runs ApplyParameters for
 * digits, period, algorithm and issuer, and last ApplyLabel, which needs the issuer already set.
 * ReadTotpParameters reuses ApplyParameters on a kept query text.
 */
#include "core/otp/TotpUri.h"

#include "core/otp/Base32Secret.h"
#include "core/otp/PercentEncoding.h"
#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace lk {

namespace {

constexpr std::string_view kScheme = "otpauth://";
constexpr std::string_view kTimeBased = "totp";
constexpr std::string_view kCounterBased = "hotp";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    // The size check comes first, so a text shorter than the prefix is false rather than compared
    // on a cut prefix.
    return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    // A text of blanks only gives an empty view. Otherwise, for "  ab \n" first is 2 and the last
    // non-blank is 3, which keeps a length of 2.
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::optional<unsigned> WholeNumber(std::string_view text)
{
    unsigned value = 0;
    // from_chars takes no sign and no blanks. The end check refuses "6s", and a number too large
    // for unsigned comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Applies the parameters that shape the code and name its issuer; the secret
// is the caller's. Returns the reason for a refusal, or nothing.
std::string ApplyParameters(const QueryPairs& pairs, TotpSetup& setup)
{
    std::set<std::string> seen;
    for (const auto& [rawKey, value] : pairs) {
        // Keys are compared lower-cased, so "Digits" and "digits" are one parameter, and giving
        // both is refused as a repeat.
        std::string key = rawKey;
        std::transform(key.begin(), key.end(), key.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        // The secret and every unknown key are skipped here; SecretParameter reads the secret.
        if (key != "digits" && key != "period" && key != "algorithm" && key != "issuer") {
            continue;
        }
        // A repeat is refused even when both values agree.
        if (!seen.insert(key).second) {
            return "The parameter \"" + key + "\" is given twice.";
        }
        if (key == "digits") {
            const auto digits = WholeNumber(value);
            // "06" reads as 6 and is accepted; only 6, 7 and 8 pass.
            if (!digits || *digits < kTotpFewestDigits || *digits > kTotpMostDigits) {
                return "The number of digits must be 6, 7 or 8, not \"" + value + "\".";
            }
            setup.Digits = *digits;
        } else if (key == "period") {
            const auto period = WholeNumber(value);
            if (!period || *period == 0 || *period > kTotpLongestPeriod) {
                return "The period must be a whole number of seconds from 1 to " + std::to_string(kTotpLongestPeriod) +
                       " (a day), not \"" + value + "\".";
            }
            setup.Period = *period;
        } else if (key == "algorithm") {
            const auto algorithm = TotpAlgorithmNamed(value);
            if (!algorithm) {
                return "The algorithm must be SHA1, SHA256 or SHA512, not \"" + value + "\".";
            }
            setup.Algorithm = *algorithm;
        } else {
            // The only key left here is issuer, kept without its surrounding blanks.
            setup.Issuer = std::string(Trimmed(value));
        }
    }
    return {};
}

// Only the secret of the pairs, which must be there exactly once.
std::optional<std::string> SecretParameter(const QueryPairs& pairs, std::string& refusal)
{
    std::optional<std::string> secret;
    for (const auto& [key, value] : pairs) {
        // The key is matched without regard to case, so "SECRET" counts, and counts as a repeat of
        // "secret".
        if (!EqualsIgnoringAsciiCase(key, "secret")) {
            continue;
        }
        if (secret) {
            refusal = "The parameter \"secret\" is given twice.";
            return std::nullopt;
        }
        secret = value;
    }
    if (!secret) {
        refusal = "The address holds no secret.";
    }
    // On a refusal this returns nothing and sets `refusal`; on success `refusal` is left as it
    // was.
    return secret;
}

// "Issuer:login", "Issuer: login" or just "login". The issuer parameter,
// when there is one, names the issuer, and may itself hold a colon.
void ApplyLabel(std::string_view label, TotpSetup& setup)
{
    // The issuer parameter may itself hold a colon. With issuer "A:B" and label "A:B:alice", the
    // label becomes "alice", where a split at the first colon would give "B:alice".
    if (!setup.Issuer.empty() && label.starts_with(setup.Issuer) &&
        label.substr(setup.Issuer.size()).starts_with(':')) {
        setup.Label = std::string(Trimmed(label.substr(setup.Issuer.size() + 1)));
        return;
    }
    const std::size_t colon = label.find(':');
    if (colon == std::string_view::npos) {
        setup.Label = std::string(Trimmed(label));
        return;
    }
    // An issuer parameter wins over the label's prefix: issuer "X" with label "Y:bob" keeps "X"
    // and makes the label "bob".
    if (setup.Issuer.empty()) {
        setup.Issuer = std::string(Trimmed(label.substr(0, colon)));
    }
    setup.Label = std::string(Trimmed(label.substr(colon + 1)));
}

TotpReading ReadAddress(std::string_view address)
{
    // The caller has already matched the scheme, so this only skips it; a fragment after '#' is
    // then dropped.
    std::string_view rest = address.substr(kScheme.size());
    rest = rest.substr(0, rest.find('#'));
    const std::size_t slash = rest.find('/');
    const std::string_view type = rest.substr(0, slash);
    if (EqualsIgnoringAsciiCase(type, kCounterBased)) {
        return TotpReading::Refused("Counter-based (hotp) codes are not supported, only time-based (totp) ones.");
    }
    if (!EqualsIgnoringAsciiCase(type, kTimeBased)) {
        return TotpReading::Refused("This is not an otpauth://totp/ address.");
    }
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const std::size_t question = rest.find('?');
    // Only the part before '?' is the label and is percent-decoded; the query is split on its own.
    const auto label = PercentDecode(rest.substr(0, question));
    const WipedQuery pairs(
        SplitQuery(question == std::string_view::npos ? std::string_view() : rest.substr(question + 1)));
    if (!label || !pairs) {
        return TotpReading::Refused("The address has a \"%\" that is not followed by two hexadecimal digits.");
    }
    std::string refusal;
    std::optional<std::string> secret = SecretParameter(*pairs, refusal);
    if (!secret) {
        return TotpReading::Refused(refusal);
    }
    TotpReading reading{TotpSetup(), {}};
    Base32Reading normalized = NormalizeBase32Secret(*secret);
    // The raw copy of the secret is wiped as soon as it is normalized, whether or not it was
    // accepted.
    WipeMemory(secret->data(), secret->size());
    if (!normalized.Secret) {
        return TotpReading::Refused(normalized.Refusal);
    }
    reading.Setup->Secret = std::move(*normalized.Secret);
    // The parameters come after the secret, so a bad secret is the reason reported when both are
    // wrong.
    refusal = ApplyParameters(*pairs, *reading.Setup);
    if (!refusal.empty()) {
        return TotpReading::Refused(refusal);
    }
    // This runs last because ApplyLabel decides what the label holds from the issuer the
    // parameters gave.
    ApplyLabel(*label, *reading.Setup);
    return reading;
}

} // namespace

TotpReading ReadTotpText(std::string_view text)
{
    text = Trimmed(text);
    if (StartsWithIgnoringCase(text, kScheme)) {
        return ReadAddress(text);
    }
    if (StartsWithIgnoringCase(text, "otpauth:") || text.find("://") != std::string_view::npos) {
        return TotpReading::Refused("This is neither an otpauth://totp/ address nor a base32 secret.");
    }
    Base32Reading normalized = NormalizeBase32Secret(text);
    if (!normalized.Secret) {
        return TotpReading::Refused(normalized.Refusal);
    }
    TotpReading reading{TotpSetup(), {}};
    reading.Setup->Secret = std::move(*normalized.Secret);
    return reading;
}

std::string FormatTotpParameters(const TotpSetup& setup)
{
    // Every value is written out, defaults too, in a fixed order: a default setup gives
    // "digits=6&period=30&algorithm=SHA1".
    std::string parameters = "digits=" + std::to_string(setup.Digits) + "&period=" + std::to_string(setup.Period) +
                             "&algorithm=" + std::string(TotpAlgorithmName(setup.Algorithm));
    if (!setup.Issuer.empty()) {
        parameters += "&issuer=" + PercentEncode(setup.Issuer);
    }
    return parameters;
}

std::string FormatTotpUri(const TotpSetup& setup)
{
    std::string label = PercentEncode(setup.Label);
    // "Issuer:" with nothing after the colon still says which part is the
    // issuer. A label with a colon of its own needs the colon before it even
    // without an issuer: read back, its first part would be taken for one.
    if (!setup.Issuer.empty() || setup.Label.find(':') != std::string::npos) {
        // Issuer "Mail" with label "bob" gives "Mail:bob"; an empty issuer with a label holding a
        // colon gives a leading ":".
        label = PercentEncode(setup.Issuer) + ":" + label;
    }
    // The secret goes in as the setup keeps it, base32 in upper case.
    std::string uri = std::string(kScheme) + std::string(kTimeBased) + "/" + label + "?secret=" + setup.Secret;
    if (!setup.Issuer.empty()) {
        uri += "&issuer=" + PercentEncode(setup.Issuer);
    }
    uri += "&algorithm=" + std::string(TotpAlgorithmName(setup.Algorithm)) + "&digits=" + std::to_string(setup.Digits) +
           "&period=" + std::to_string(setup.Period);
    return uri;
}

TotpReading ReadTotpParameters(std::string_view secret, std::string_view parameters)
{
    // An empty parameters text gives no pairs, so every value keeps its default.
    const auto pairs = SplitQuery(parameters);
    if (!pairs) {
        return TotpReading::Refused("The code's settings have a \"%\" that is not followed by two hexadecimal digits.");
    }
    TotpReading reading{TotpSetup(), {}};
    // The secret is copied as given and not checked; StoreTotpSecret passes an empty one to check
    // the settings alone.
    reading.Setup->Secret = std::string(secret);
    const std::string refusal = ApplyParameters(*pairs, *reading.Setup);
    if (!refusal.empty()) {
        return TotpReading::Refused(refusal);
    }
    return reading;
}

} // namespace lk
