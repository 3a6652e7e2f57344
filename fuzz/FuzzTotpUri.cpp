// Two-factor setups from text a user pastes: an otpauth:// address or a bare
// base32 secret. Whatever the text, a setup read from it keeps the limits of a
// code (6 to 8 digits, a period of a second to a day, a secret in its kept
// form that decodes), its address reads back to the same setup, and its
// parameters as an account keeps them read back to the same code.
#include "FuzzSupport.h"
#include "core/otp/Base32Secret.h"
#include "core/otp/TotpUri.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace lk;

bool IsKeptBase32(std::string_view secret)
{
    for (const char c : secret) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7'))) {
            return false;
        }
    }
    return !secret.empty() && secret.size() <= kTotpMostSecretCharacters;
}

void RequireSameCode(const TotpSetup& a, const TotpSetup& b)
{
    fuzz::Require(a.Secret == b.Secret, "the secret differs");
    fuzz::Require(a.Digits == b.Digits, "the digits differ");
    fuzz::Require(a.Period == b.Period, "the period differs");
    fuzz::Require(a.Algorithm == b.Algorithm, "the algorithm differs");
}

void CheckLimits(const TotpSetup& setup)
{
    fuzz::Require(IsKeptBase32(setup.Secret), "a secret not in its kept form");
    fuzz::Require(DecodeBase32Secret(setup.Secret).has_value(), "a kept secret that does not decode");
    fuzz::Require(setup.Digits >= kTotpFewestDigits && setup.Digits <= kTotpMostDigits, "digits out of range");
    fuzz::Require(setup.Period >= 1 && setup.Period <= kTotpLongestPeriod, "a period out of range");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TotpReading reading = ReadTotpText(text);
    if (!reading) {
        fuzz::Require(!reading.Refusal.empty(), "a refusal without its reason");
        return 0;
    }
    const TotpSetup& setup = *reading.Setup;
    CheckLimits(setup);

    const TotpReading again = ReadTotpText(FormatTotpUri(setup));
    fuzz::Require(static_cast<bool>(again), "a setup's own address is refused");
    RequireSameCode(setup, *again.Setup);
    fuzz::Require(again.Setup->Issuer == setup.Issuer, "the issuer differs once written as an address");
    fuzz::Require(again.Setup->Label == setup.Label, "the label differs once written as an address");

    const TotpReading kept = ReadTotpParameters(setup.Secret, FormatTotpParameters(setup));
    fuzz::Require(static_cast<bool>(kept), "a setup's own parameters are refused");
    RequireSameCode(setup, *kept.Setup);
    fuzz::Require(kept.Setup->Issuer == setup.Issuer, "the issuer differs once kept");
    return 0;
}
