#pragma once

#include "core/protect/SecretBuffer.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

// The key of this user's launch records: a Login writes down not the address
// it opened (in a protected store that names the account's site, a secret like
// the rest of the account) but a digest of it keyed with this random key, so
// that the record tells nothing to anyone without the key, yet the page that
// opens at that address can be recognised.
class LaunchAddressKey
{
public:
    // The key kept in `file` (owner-only), made there at the first use; a file
    // that holds no key of the right size is replaced by a new one. Nothing
    // when the key can neither be read nor made.
    static std::optional<LaunchAddressKey> InFile(const std::filesystem::path& file);

    // The keyed digest (in hex) of the address in its canonical form, so that
    // the address as opened and as the browser reports it have one digest.
    // Nothing for an address that is not a web page's.
    std::optional<std::string> DigestOf(std::string_view address) const;

private:
    explicit LaunchAddressKey(SecretBuffer key) : key_(std::move(key)) {}

    SecretBuffer key_;
};

} // namespace lk
