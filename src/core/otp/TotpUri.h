#pragma once

#include "core/otp/TotpSetup.h"

#include <string>
#include <string_view>

namespace lk {

// A setup from what a user pastes or a QR code holds: an address
// "otpauth://totp/Issuer:login?secret=...&issuer=...&digits=6&period=30&algorithm=SHA1"
// or a bare base32 secret (blanks, lower case and padding allowed), with the
// defaults of 6 digits, 30 seconds and SHA1. Blanks around the text are ignored.
// Missing parameters take the defaults, unknown ones are ignored; a parameter
// given twice, a value out of range and counter-based (hotp) addresses are
// refused with the reason.
TotpReading ReadTotpText(std::string_view text);

// The address of a setup, which ReadTotpText reads back to the same setup:
// otpauth://totp/ISSUER:LABEL?secret=...&issuer=...&algorithm=...&digits=...&period=...
std::string FormatTotpUri(const TotpSetup& setup);

// The parameters in query form, as an account keeps them beside the secret:
// "digits=6&period=30&algorithm=SHA1", then "&issuer=..." when there is one.
std::string FormatTotpParameters(const TotpSetup& setup);

// A setup from a secret and its parameters in query form; the parameters may be
// empty (all defaults). The secret must already be in its kept form.
TotpReading ReadTotpParameters(std::string_view secret, std::string_view parameters);

} // namespace lk
