#pragma once

#include "core/platform/PrivateFile.h"
#include "core/protect/DataKeyId.h"
#include "core/protect/KeyDerivationCost.h"
#include "core/protect/SecretBuffer.h"
#include "core/protect/StoreId.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace lk {

// The key file of a protected store, "Protection.key" in the data folder (its
// name does not end in ".dat", so no listing of account files takes it for one).
// It holds the store's random 256-bit data key, wrapped with XChaCha20-Poly1305
// under a key that Argon2id derives from the master password. Fixed size, all
// numbers little-endian:
//
//   offset size
//        0   16  the magic "__LedgerKeeperK_"
//       16    4  the format version, 2
//       20    4  the key derivation: 2, Argon2id version 1.3
//       24    8  Argon2id passes
//       32    8  Argon2id memory in bytes
//       40   16  the salt
//       56   16  the store id: random, the same for as long as the store stays protected
//       72   16  the data key id: random, new with every data key
//       88    4  the keys wrapped: 1, or 2 while a change of master password re-encrypts the store
//       92    4  zero
//       96   24  the nonce
//      120   80  the wrapped keys: the data key, then the key it replaces (zeros
//                when there is none), 64 bytes of ciphertext, then the 16-byte tag
//      200   32  BLAKE2b-256 of bytes 0 to 199
//
// Bytes 0 to 119 are the associated data of the wrapping, so no parameter can be
// changed without the unwrap failing. The checksum holds nothing secret; once an
// unwrap has failed it tells a damaged file from a wrong master password, which
// the wrapping alone cannot tell apart. A file whose unwrap succeeds is whole
// whatever its checksum says.
//
// Files of the first format (version 1, 160 bytes: no ids, no count, the nonce
// at 56, one wrapped key at 80, the checksum of bytes 0 to 127 at 128) still
// open. Their salt, random and never rewritten, stands for both ids.
class ProtectionKeyFile
{
public:
    static constexpr std::string_view kFileName = "Protection.key";
    static constexpr std::string_view kMagic = "__LedgerKeeperK_";
    static constexpr std::uint32_t kFirstVersion = 1;
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::size_t kFirstSize = 160;
    static constexpr std::size_t kSize = 232;
    static constexpr std::size_t kDataKeySize = 32;
    static constexpr std::size_t kNonceSize = 24;

    enum class Outcome
    {
        Unlocked,      // the master password is right; the data key is there
        WrongPassword, // the file is whole, the password does not open it
        Damaged,       // the file is not a key file this program wrote, or a byte of it changed
        Unavailable,   // no guarded memory or no randomness: nothing was tried
    };

    struct Unwrapped
    {
        Outcome outcome = Outcome::Unavailable;
        std::optional<SecretBuffer> dataKey;     // with Unlocked
        std::optional<SecretBuffer> retiringKey; // with Unlocked, while a change of master password is unfinished
        StoreId storeId{};                       // with Unlocked
        DataKeyId keyId{};                       // with Unlocked
        // With Unlocked: what the master password derived for this file's salt
        // and cost, to wrap keys again under it without deriving it again.
        std::shared_ptr<const SecretBuffer> wrappingKey;
    };

    // What a key file wraps.
    struct Keys
    {
        const SecretBuffer& dataKey;
        StoreId storeId{};
        DataKeyId keyId{};
        const SecretBuffer* retiringKey = nullptr; // the key being replaced, or null
    };

    // A new random data key, in guarded memory.
    static std::optional<SecretBuffer> NewDataKey();
    // A new random store id or data key id.
    static std::array<std::uint8_t, 16> NewId();

    // A key file of a new store that wraps `dataKey` under `masterPassword`,
    // with fresh ids, salt and nonce. Nothing when the key is not 32 bytes, the
    // cost is out of bounds or the derivation could not run.
    static std::optional<ProtectionKeyFile> Wrap(const SecretBuffer& dataKey, const SecretBuffer& masterPassword,
                                                 KeyDerivationCost cost);
    // The same for the given keys and ids.
    static std::optional<ProtectionKeyFile> Wrap(const Keys& keys, const SecretBuffer& masterPassword,
                                                 KeyDerivationCost cost);
    // A key file for `keys` with this file's salt and cost, under the wrapping
    // key that Unwrap derived for it, and a fresh nonce: no derivation is paid again.
    std::optional<ProtectionKeyFile> WrapAgain(const Keys& keys, const SecretBuffer& wrappingKey) const;

    // The key file in `bytes`, checked for size, magic, version, derivation,
    // cost bounds and the count of keys; nothing when any of them fails. The
    // checksum is only noted: see ChecksumIntact.
    static std::optional<ProtectionKeyFile> Parse(std::span<const std::uint8_t> bytes);

    // The keys, when `masterPassword` is the one the file was wrapped under.
    Unwrapped Unwrap(const SecretBuffer& masterPassword) const;
    // Parse, then Unwrap; a file that does not parse is Damaged.
    static Unwrapped Unwrap(std::span<const std::uint8_t> bytes, const SecretBuffer& masterPassword);

    // The file's bytes, in its own format, with a checksum that fits them.
    std::vector<std::uint8_t> Encode() const;
    KeyDerivationCost Cost() const { return cost_; }
    std::uint32_t Version() const { return version_; }
    // The store this key file belongs to.
    StoreId Id() const;
    // The data key it wraps.
    DataKeyId KeyId() const;
    // Whether it also holds the key that a change of master password replaces.
    bool HoldsRetiringKey() const { return keyCount_ == 2; }
    // Whether the checksum read with the file fitted its bytes.
    bool ChecksumIntact() const { return checksumIntact_; }
    // The key that Wrap derived from the master password, for WrapAgain; null
    // for a file that was parsed.
    std::shared_ptr<const SecretBuffer> WrappingKey() const { return wrappingKey_; }

    // The key file of a data folder.
    static std::filesystem::path PathIn(const std::filesystem::path& dataFolder);
    // Whether the data folder has a key file (whatever it holds): the store is then protected.
    static bool ExistsIn(const std::filesystem::path& dataFolder);
    // The bytes of the key file at `file`: nothing when it is missing, a link,
    // not a regular file or larger than a key file (none of these is read; the
    // store, whose key file exists, then reads as having a damaged one).
    static std::optional<std::vector<std::uint8_t>> ReadFrom(const std::filesystem::path& file);
    // Writes the file atomically, readable by its owner only.
    [[nodiscard]] WriteResult WriteTo(const std::filesystem::path& file) const;

private:
    ProtectionKeyFile() = default;
    // Fills nonce, ids and wrapped keys under `wrappingKey`; false when it could not.
    bool Seal(const Keys& keys, const SecretBuffer& wrappingKey);

    std::uint32_t version_ = kVersion;
    KeyDerivationCost cost_;
    std::array<std::uint8_t, kSaltSize> salt_{};
    StoreId storeId_{};
    DataKeyId keyId_{};
    std::uint32_t keyCount_ = 1;
    std::array<std::uint8_t, kNonceSize> nonce_{};
    std::vector<std::uint8_t> wrapped_;
    bool checksumIntact_ = true;
    std::shared_ptr<const SecretBuffer> wrappingKey_;
};

} // namespace lk
