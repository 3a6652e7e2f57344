#pragma once

#include "core/protect/SecretBuffer.h"

#include <optional>
#include <string>
#include <string_view>

namespace lk {

// The most characters a two-factor secret may have in base32: what the
// record's field holds.
inline constexpr std::size_t kTotpMostSecretCharacters = 63;

// A secret as people paste it ("jbsw y3dp ehpk 3pxp", "JBSWY3DPEHPK3PXP====")
// in the one form it is kept in: upper case, no blanks, no padding. `Secret`
// is wiped by the caller's TotpSetup; the refusal says why the text is not a
// secret.
struct Base32Reading
{
    std::optional<std::string> Secret;
    std::string Refusal;
};
Base32Reading NormalizeBase32Secret(std::string_view text);

// The key bytes of a normalized secret, in guarded memory; nothing when the
// text is not base32 or memory cannot be had. No copy of them is left behind.
std::optional<SecretBuffer> DecodeBase32Secret(std::string_view secret);

} // namespace lk
