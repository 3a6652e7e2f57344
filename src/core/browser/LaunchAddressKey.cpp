/*
 * Keeps a random secret for keyed hashing of page addresses in one file, made once and then
 * reused. InFile reads that file, or creates a key and writes it only if no other file has taken
 * the name, settling a race between two processes on whichever file landed first. DigestOf puts an
 * address into canonical form and hashes it under the key, so addresses a browser would treat as
 * the same page give the same hex digest.
 */
#include "core/browser/LaunchAddressKey.h"

#include "core/browser/CanonicalAddress.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/WipeMemory.h"
#include "core/protect/Sodium.h"

#include <array>
#include <sodium.h>

namespace lk {
namespace {

// libsodium's generichash (BLAKE2b) sizes: a 32-byte key and a 32-byte digest.
constexpr std::size_t kKeySize = crypto_generichash_KEYBYTES;
constexpr std::size_t kDigestSize = crypto_generichash_BYTES;

std::optional<SecretBuffer> ReadKey(const std::filesystem::path& file)
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadRegularFile(file, kKeySize, LinkRule::Refuse);
    if (!bytes) {
        return std::nullopt;
    }
    // A file of any other length gives no key; the plain copy is wiped once the key has been moved
    // into a SecretBuffer.
    std::optional<SecretBuffer> key = bytes->size() == kKeySize ? SecretBuffer::CopyOf(*bytes) : std::nullopt;
    WipeMemory(bytes->data(), bytes->size());
    return key;
}

std::optional<SecretBuffer> NewKey()
{
    // No key when the secret buffer cannot be allocated.
    std::optional<SecretBuffer> key = SecretBuffer::Allocate(kKeySize);
    if (key) {
        randombytes_buf(key->bytes().data(), key->size());
    }
    return key;
}

} // namespace

std::optional<LaunchAddressKey> LaunchAddressKey::InFile(const std::filesystem::path& file)
{
    // Sodium is needed to make a key and to hash, so without it there is no key at all.
    if (!SodiumReady()) {
        return std::nullopt;
    }
    if (std::optional<SecretBuffer> key = ReadKey(file)) {
        return LaunchAddressKey(std::move(*key));
    }
    std::optional<SecretBuffer> key = NewKey();
    if (!key) {
        return std::nullopt;
    }
    // Two Logins at once may both make a key: the first one in place is kept,
    // and the other reads it.
    switch (CreateFileExclusively(file, key->bytes())) {
    case CreateOutcome::Created:
        return LaunchAddressKey(std::move(*key));
    case CreateOutcome::NameTaken:
        if (std::optional<SecretBuffer> kept = ReadKey(file)) {
            return LaunchAddressKey(std::move(*kept));
        }
        // Damaged, or not a key at all: launches recorded under it are lost,
        // as they would be with it.
        if (RemoveRegularFile(file) && CreateFileExclusively(file, key->bytes()) == CreateOutcome::Created) {
            return LaunchAddressKey(std::move(*key));
        }
        return std::nullopt;
    case CreateOutcome::Failed:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> LaunchAddressKey::DigestOf(std::string_view address) const
{
    // Not an http or https page: no digest, so no launch can be recorded for it.
    const std::optional<std::string> canonical = CanonicalAddress(address);
    if (!canonical) {
        return std::nullopt;
    }
    std::array<std::uint8_t, kDigestSize> digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const std::uint8_t*>(canonical->data()),
                       canonical->size(), key_.bytes().data(), key_.size());
    std::array<char, kDigestSize * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    // 32 bytes give 64 hex characters; the terminating zero that sodium_bin2hex writes is left
    // out.
    return std::string(hex.data(), kDigestSize * 2);
}

} // namespace lk
