#pragma once

#include "core/otp/TotpSetup.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lk {

// The code of one period and how long it is still good.
struct TotpCode
{
    std::string Digits;
    // 1 to the setup's period: the seconds until the next code.
    unsigned SecondsLeft = 0;
};

// The code (RFC 6238) at `unixTime`, seconds since 1970 (UTC). Nothing when the
// setup cannot make one: a secret that is not base32, digits other than 6 to 8,
// a period of 0 or a time before 1970.
std::optional<TotpCode> ComputeTotpCode(const TotpSetup& setup, std::int64_t unixTime);

// The code now, by the system clock.
std::optional<TotpCode> ComputeTotpCodeNow(const TotpSetup& setup);

} // namespace lk
