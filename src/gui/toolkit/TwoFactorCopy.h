#pragma once

namespace lk {

class AccountRecord;
class SecretClipboard;

// Whether the account keeps a two-factor secret that makes codes.
bool HasTwoFactorCode(const AccountRecord& account);

// Copies the account's current two-factor code as a secret, cleared again after
// the code's period or the clipboard's delay, whichever is shorter. An account
// without a usable secret copies nothing. True when a code was copied.
bool CopyTwoFactorCode(SecretClipboard& clipboard, const AccountRecord& account);

} // namespace lk
