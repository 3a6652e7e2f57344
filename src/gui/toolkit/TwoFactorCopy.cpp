/*
 * Reads an account's two-factor secret, makes the current code from it and hands it to the secret
 * clipboard, then wipes the code's digits.
 */
#include "gui/toolkit/TwoFactorCopy.h"

#include "core/otp/TotpCode.h"
#include "core/otp/TotpSlot.h"
#include "core/platform/WipeMemory.h"
#include "gui/toolkit/SecretClipboard.h"

#include <QString>
#include <algorithm>

namespace lk {

bool HasTwoFactorCode(const AccountRecord& account)
{
    // A damaged secret makes no code: offering Copy for it would copy nothing.
    return static_cast<bool>(ReadTotpSecret(account));
}

bool CopyTwoFactorCode(SecretClipboard& clipboard, const AccountRecord& account)
{
    const TotpReading reading = ReadTotpSecret(account);
    if (!reading) {
        return false;
    }
    std::optional<TotpCode> code = ComputeTotpCodeNow(*reading.Setup);
    if (!code) {
        return false;
    }
    // The period is capped at kTotpLongestPeriod, so an oversized period cannot stretch the
    // clearing delay.
    const unsigned period = std::min(reading.Setup->Period, kTotpLongestPeriod);
    clipboard.CopyCode(QString::fromStdString(code->Digits), static_cast<int>(period));
    WipeMemory(code->Digits.data(), code->Digits.size());
    return true;
}

} // namespace lk
