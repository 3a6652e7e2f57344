/*
 * Maps between the algorithm enum and the names otpauth addresses use, and wipes a setup's secret
 * when the setup is destroyed.
 */
#include "core/otp/TotpSetup.h"

#include "core/platform/TextConversion.h"
#include "core/platform/WipeMemory.h"

#include <algorithm>
#include <array>

namespace lk {

namespace {

std::string CanonicalAlgorithmName(std::string_view name)
{
    // Drops every hyphen, wherever it is, and upper-cases the rest, so "sha-256" becomes "SHA256".
    std::string canonical;
    for (const char c : name) {
        if (c != '-') {
            canonical += AsciiUpper(c);
        }
    }
    return canonical;
}

} // namespace

std::string_view TotpAlgorithmName(TotpAlgorithm algorithm)
{
    switch (algorithm) {
    case TotpAlgorithm::Sha256:
        return "SHA256";
    case TotpAlgorithm::Sha512:
        return "SHA512";
    case TotpAlgorithm::Sha1:
        break;
    }
    return "SHA1";
}

std::optional<TotpAlgorithm> TotpAlgorithmNamed(std::string_view name)
{
    // Matches against the names TotpAlgorithmName gives, so reading a name and writing it use the
    // same spellings.
    static constexpr std::array kAll{TotpAlgorithm::Sha1, TotpAlgorithm::Sha256, TotpAlgorithm::Sha512};
    const std::string canonical = CanonicalAlgorithmName(name);
    const auto found = std::find_if(kAll.begin(), kAll.end(),
                                    [&](TotpAlgorithm algorithm) { return TotpAlgorithmName(algorithm) == canonical; });
    if (found == kAll.end()) {
        return std::nullopt;
    }
    return *found;
}

TotpSetup::~TotpSetup()
{
    WipeMemory(Secret.data(), Secret.size());
}

} // namespace lk
