/*
 * Builds a first-format key file by hand in a zeroed 160-byte buffer, with fixed header fields at
 * known offsets. A random salt and nonce follow the header. An Argon2id key derived from the
 * master password wraps the data key with XChaCha20-Poly1305, taking bytes 0 to 79 as associated
 * data. A BLAKE2b hash of bytes 0 to 127 fills the last 32 bytes.
 */
#include "support/FirstFormatKeyFile.h"

#include <algorithm>
#include <sodium.h>
#include <string_view>

namespace lk::test {
namespace {

// Writes `value` little-endian into `width` bytes. For example, value 1 with width 4 at offset 16
// sets bytes 16 to 19 to 01 00 00 00.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::vector<std::uint8_t> FirstFormatKeyFile(const SecretBuffer& dataKey, const SecretBuffer& masterPassword,
                                             KeyDerivationCost cost)
{
    std::vector<std::uint8_t> bytes(160, 0);
    constexpr std::string_view kMagic = "__LedgerKeeperK_";
    std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
    Put(bytes, 16, 1, 4);
    Put(bytes, 20, crypto_pwhash_ALG_ARGON2ID13, 4);
    Put(bytes, 24, cost.passes, 8);
    Put(bytes, 32, cost.memory, 8);
    randombytes_buf(bytes.data() + 40, 16); // salt
    randombytes_buf(bytes.data() + 56, 24); // nonce
    std::array<std::uint8_t, 32> wrappingKey{};
    const char* password = reinterpret_cast<const char*>(masterPassword.bytes().data());
    // Returns an empty vector if the key derivation fails, for example when the memory cost cannot
    // be met.
    if (crypto_pwhash(wrappingKey.data(), wrappingKey.size(), password, masterPassword.size(), bytes.data() + 40,
                      cost.passes, static_cast<std::size_t>(cost.memory), crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return {};
    }
    unsigned long long wrapped = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes.data() + 80, &wrapped, dataKey.bytes().data(), dataKey.size(),
                                               bytes.data(), 80, nullptr, bytes.data() + 56, wrappingKey.data());
    sodium_memzero(wrappingKey.data(), wrappingKey.size());
    crypto_generichash(bytes.data() + 128, 32, bytes.data(), 128, nullptr, 0);
    return bytes;
}

} // namespace lk::test
