#include "gui/toolkit/TwoFactorCopy.h"

#include "core/otp/TotpCode.h"
#include "core/otp/TotpSlot.h"
#include "core/platform/WipeMemory.h"
#include "gui/toolkit/SecretClipboard.h"

#include <QString>

namespace lk {

bool HasTwoFactorCode(const AccountRecord& account)
{
    return HasTotpSecret(account);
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
    clipboard.CopyCode(QString::fromStdString(code->Digits), static_cast<int>(reading.Setup->Period));
    WipeMemory(code->Digits.data(), code->Digits.size());
    return true;
}

} // namespace lk
