/*
 * Turns a setup and a Unix time into the code of that period with liboath. The setup and the time
 * are checked first and the library is made ready. The base32 secret is then decoded to its key
 * bytes, and oath_totp_generate2 writes the digits into a stack buffer that is wiped whether or
 * not it succeeded. ComputeTotpCodeNow only supplies the system clock's whole seconds.
 */
#include "core/otp/TotpCode.h"

#include "core/otp/Base32Secret.h"
#include "core/otp/OathLibrary.h"
#include "core/platform/WipeMemory.h"

#include <array>
#include <chrono>
#include <ctime>
#include <liboath/oath.h>
#include <limits>

namespace lk {

namespace {

int OathFlags(TotpAlgorithm algorithm)
{
    // SHA1 adds no flag and falls through to 0, the value that leaves the library's default hash
    // in place.
    switch (algorithm) {
    case TotpAlgorithm::Sha256:
        return OATH_TOTP_HMAC_SHA256;
    case TotpAlgorithm::Sha512:
        return OATH_TOTP_HMAC_SHA512;
    case TotpAlgorithm::Sha1:
        break;
    }
    return 0;
}

bool CanMakeCode(const TotpSetup& setup, std::int64_t unixTime)
{
    // The time is cast to time_t for the library, so it must fit one; a negative time is refused.
    return setup.Digits >= kTotpFewestDigits && setup.Digits <= kTotpMostDigits && setup.Period > 0 && unixTime >= 0 &&
           unixTime <= std::numeric_limits<std::time_t>::max();
}

} // namespace

std::optional<TotpCode> ComputeTotpCode(const TotpSetup& setup, std::int64_t unixTime)
{
    if (!CanMakeCode(setup, unixTime) || !EnsureOathLibrary()) {
        return std::nullopt;
    }
    const std::optional<SecretBuffer> key = DecodeBase32Secret(setup.Secret);
    if (!key || key->empty()) {
        return std::nullopt;
    }
    // Room for the longest code, 8 digits, and the terminating zero the library writes after them.
    std::array<char, kTotpMostDigits + 1> output{};
    // A period of 0 would be taken by the library as its default of 30 s;
    // CanMakeCode has already refused it.
    const int result = oath_totp_generate2(
        reinterpret_cast<const char*>(key->bytes().data()), key->size(), static_cast<std::time_t>(unixTime),
        setup.Period, OATH_TOTP_DEFAULT_START_TIME, setup.Digits, OathFlags(setup.Algorithm), output.data());
    if (result != OATH_OK) {
        WipeMemory(output.data(), output.size());
        return std::nullopt;
    }
    TotpCode code;
    // Takes exactly Digits characters, so the terminating zero is not copied.
    code.Digits.assign(output.data(), setup.Digits);
    WipeMemory(output.data(), output.size());
    // With period 30, at 59 s: 59 % 30 = 29, so 1 second is left; at 60 s: 30 - 0 = 30. The result
    // is always 1 to Period.
    code.SecondsLeft = setup.Period - static_cast<unsigned>(unixTime % setup.Period);
    return code;
}

std::optional<TotpCode> ComputeTotpCodeNow(const TotpSetup& setup)
{
    // Since C++20 this clock counts from the Unix epoch; the cast drops the fraction of a second.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return ComputeTotpCode(setup, std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

} // namespace lk
