/*
 * Builds, parses, wraps and unwraps the store's key file. It holds the magic, version, Argon2id
 * cost and salt, then, in the second format, a store id, key id and key count, a nonce, the data
 * keys sealed with XChaCha20-Poly1305 under the password-derived wrapping key, and a BLAKE2b
 * checksum. Everything before the wrapped keys is the associated data, so Seal and Unwrap both get
 * it from Encode. Parse takes either format and only records whether the checksum matches; Unwrap
 * consults that only when decryption fails. Seal always sets the current version.
 */
#include "core/protect/ProtectionKeyFile.h"

#include "core/platform/PrivateFile.h"
#include "core/protect/Sodium.h"

#include <algorithm>
#include <sodium.h>
#include <system_error>

namespace lk {
namespace {

static_assert(ProtectionKeyFile::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kDerivedKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(std::tuple_size_v<StoreId> == kSaltSize && std::tuple_size_v<DataKeyId> == kSaltSize);

constexpr std::uint32_t kDerivation = crypto_pwhash_ALG_ARGON2ID13;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// An unkeyed generic hash of every byte before it.
constexpr std::size_t kChecksumSize = 32;

// Numbers are little-endian, as PutNumber writes them: the version takes 4 bytes at 16, the
// algorithm 4 at 20, passes 8 at 24, memory 8 at 32, and the salt 16 at 40.
constexpr std::size_t kVersionOffset = 16;
constexpr std::size_t kDerivationOffset = 20;
constexpr std::size_t kPassesOffset = 24;
constexpr std::size_t kMemoryOffset = 32;
constexpr std::size_t kSaltOffset = 40;
// Only in the second format:
constexpr std::size_t kStoreIdOffset = 56;
// The key id fills 72 to 87, the key count takes 4 bytes at 88, and the 4 bytes at 92 must be
// zero.
constexpr std::size_t kKeyIdOffset = 72;
constexpr std::size_t kKeyCountOffset = 88;
constexpr std::size_t kZeroOffset = 92;

// Where the two formats keep what they both have. Everything before the
// wrapped keys is their associated data.
struct Layout
{
    std::size_t size;
    std::size_t nonceOffset;
    std::size_t wrappedOffset;
    std::size_t keysWrapped; // how many data keys the wrapping holds
    std::size_t checksumOffset;

    // The tag adds 16 bytes, so the total is 48 with one key and 80 with two.
    std::size_t WrappedSize() const { return keysWrapped * ProtectionKeyFile::kDataKeySize + kTagSize; }
};

// First format: a 56-byte header, the nonce at 56 to 79, one wrapped key at 80 to 127, and the
// checksum at 128 to 159, 160 bytes in all. Second format: a 96-byte header, the nonce at 96 to
// 119, two key slots at 120 to 199, and the checksum at 200 to 231, 232 bytes in all.
constexpr Layout kFirstLayout{ProtectionKeyFile::kFirstSize, 56, 80, 1, 128};
constexpr Layout kSecondLayout{ProtectionKeyFile::kSize, 96, 120, 2, 200};
static_assert(kFirstLayout.wrappedOffset + 1 * ProtectionKeyFile::kDataKeySize + kTagSize ==
              kFirstLayout.checksumOffset);
static_assert(kSecondLayout.wrappedOffset + 2 * ProtectionKeyFile::kDataKeySize + kTagSize ==
              kSecondLayout.checksumOffset);
static_assert(kFirstLayout.checksumOffset + kChecksumSize == kFirstLayout.size);
static_assert(kSecondLayout.checksumOffset + kChecksumSize == kSecondLayout.size);

// Any version other than the first gets the second layout.
const Layout& LayoutOf(std::uint32_t version)
{
    return version == ProtectionKeyFile::kFirstVersion ? kFirstLayout : kSecondLayout;
}

// Least significant byte first; bits above width times 8 are dropped.
void PutNumber(std::span<std::uint8_t> bytes, std::size_t offset, std::uint64_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t GetNumber(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// Covers bytes from 0 up to checksumOffset, so the checksum never hashes itself.
std::array<std::uint8_t, kChecksumSize> Checksum(std::span<const std::uint8_t> bytes, const Layout& layout)
{
    std::array<std::uint8_t, kChecksumSize> sum{};
    crypto_generichash(sum.data(), sum.size(), bytes.data(), layout.checksumOffset, nullptr, 0);
    return sum;
}

template <std::size_t N>
void CopyOut(std::span<const std::uint8_t> bytes, std::size_t offset, std::array<std::uint8_t, N>& to)
{
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, to.begin());
}

template <std::size_t N>
void CopyIn(const std::array<std::uint8_t, N>& from, std::span<std::uint8_t> bytes, std::size_t offset)
{
    std::copy(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Which layout `bytes` claim, when their size, magic and version agree.
const Layout* ClaimedLayout(std::span<const std::uint8_t> bytes)
{
    // Below 40 bytes the version cannot be read. After that, the exact size must match the version
    // it claims, so a 160-byte file that says version 2 is refused.
    if (bytes.size() < kSaltOffset ||
        !std::equal(ProtectionKeyFile::kMagic.begin(), ProtectionKeyFile::kMagic.end(), bytes.begin())) {
        return nullptr;
    }
    const std::uint64_t version = GetNumber(bytes, kVersionOffset, 4);
    if (version == ProtectionKeyFile::kFirstVersion && bytes.size() == kFirstLayout.size) {
        return &kFirstLayout;
    }
    if (version == ProtectionKeyFile::kVersion && bytes.size() == kSecondLayout.size) {
        return &kSecondLayout;
    }
    return nullptr;
}

} // namespace

// Nothing comes back when the allocation fails or libsodium is not ready; otherwise the key is
// filled with random bytes.
std::optional<SecretBuffer> ProtectionKeyFile::NewDataKey()
{
    auto key = SecretBuffer::Allocate(kDataKeySize);
    if (!key || !SodiumReady()) {
        return std::nullopt;
    }
    randombytes_buf(key->bytes().data(), key->size());
    return key;
}

// When libsodium is not ready this returns all zeros rather than failing, so callers check
// readiness first, as the Wrap below does.
std::array<std::uint8_t, 16> ProtectionKeyFile::NewId()
{
    std::array<std::uint8_t, 16> id{};
    if (SodiumReady()) {
        randombytes_buf(id.data(), id.size());
    }
    return id;
}

std::optional<ProtectionKeyFile> ProtectionKeyFile::Wrap(const SecretBuffer& dataKey,
                                                         const SecretBuffer& masterPassword, KeyDerivationCost cost)
{
    if (!SodiumReady()) {
        return std::nullopt;
    }
    // For a new store: a fresh store id and key id, and no retiring key, so the file holds one
    // key.
    return Wrap(Keys{dataKey, NewId(), NewId(), nullptr}, masterPassword, cost);
}

std::optional<ProtectionKeyFile> ProtectionKeyFile::Wrap(const Keys& keys, const SecretBuffer& masterPassword,
                                                         KeyDerivationCost cost)
{
    if (keys.dataKey.size() != kDataKeySize || !cost.Acceptable() || !SodiumReady()) {
        return std::nullopt;
    }
    ProtectionKeyFile file;
    file.cost_ = cost;
    // A fresh salt for each new file, so the same password and cost give a different wrapping key.
    randombytes_buf(file.salt_.data(), file.salt_.size());
    auto wrappingKey = DeriveWrappingKey(masterPassword, file.salt_, cost);
    if (!wrappingKey || !file.Seal(keys, *wrappingKey)) {
        return std::nullopt;
    }
    // Kept with the file so that later rewraps under the same password need no second derivation.
    file.wrappingKey_ = std::make_shared<const SecretBuffer>(std::move(*wrappingKey));
    return file;
}

// Reuses this file's salt and cost, so a wrapping key from Wrap or Unwrap of the same password
// still fits. Only the nonce, ids and sealed keys change, and the new file does not keep the
// wrapping key.
std::optional<ProtectionKeyFile> ProtectionKeyFile::WrapAgain(const Keys& keys, const SecretBuffer& wrappingKey) const
{
    ProtectionKeyFile file;
    file.cost_ = cost_;
    file.salt_ = salt_;
    if (!file.Seal(keys, wrappingKey)) {
        return std::nullopt;
    }
    return file;
}

bool ProtectionKeyFile::Seal(const Keys& keys, const SecretBuffer& wrappingKey)
{
    // A retiring key goes into the second slot and makes the count 2, so Unwrap hands it back as
    // well.
    const bool retiring = keys.retiringKey != nullptr;
    if (keys.dataKey.size() != kDataKeySize || (retiring && keys.retiringKey->size() != kDataKeySize) ||
        wrappingKey.size() != kDerivedKeySize || !SodiumReady()) {
        return false;
    }
    version_ = kVersion;
    storeId_ = keys.storeId;
    keyId_ = keys.keyId;
    keyCount_ = retiring ? 2 : 1;
    // A fresh nonce at every seal, since WrapAgain seals again under the same wrapping key.
    randombytes_buf(nonce_.data(), nonce_.size());
    // All 64 bytes are always sealed. With no retiring key, the second slot holds whatever
    // Allocate left there, and a count of 1 tells Unwrap to ignore it.
    auto plain = SecretBuffer::Allocate(2 * kDataKeySize);
    if (!plain) {
        return false;
    }
    std::copy(keys.dataKey.bytes().begin(), keys.dataKey.bytes().end(), plain->bytes().begin());
    if (retiring) {
        std::copy(keys.retiringKey->bytes().begin(), keys.retiringKey->bytes().end(),
                  plain->bytes().begin() + kDataKeySize);
    }
    // The associated data are the file's own first bytes, so encode them first.
    wrapped_.assign(kSecondLayout.WrappedSize(), 0);
    // wrapped_ must have its size first, because Encode copies it into place. Only the first 96
    // bytes of this encoding are passed as associated data, so the placeholder zeros and checksum
    // are not bound.
    const std::vector<std::uint8_t> header = Encode();
    unsigned long long wrappedSize = 0;
    // 64 plain bytes plus the 16-byte tag must fill wrapped_'s 80 bytes exactly.
    return crypto_aead_xchacha20poly1305_ietf_encrypt(wrapped_.data(), &wrappedSize, plain->bytes().data(),
                                                      plain->size(), header.data(), kSecondLayout.wrappedOffset,
                                                      nullptr, nonce_.data(), wrappingKey.bytes().data()) == 0 &&
           wrappedSize == wrapped_.size();
}

std::optional<ProtectionKeyFile> ProtectionKeyFile::Parse(std::span<const std::uint8_t> bytes)
{
    const Layout* layout = ClaimedLayout(bytes);
    // An algorithm field other than Argon2id is refused, since the cost would then mean something
    // else.
    if (layout == nullptr || GetNumber(bytes, kDerivationOffset, 4) != kDerivation || !SodiumReady()) {
        return std::nullopt;
    }
    ProtectionKeyFile file;
    // Keeping the version read from the file lets Encode rebuild the same layout and associated
    // data at unwrap time.
    file.version_ = static_cast<std::uint32_t>(GetNumber(bytes, kVersionOffset, 4));
    // A cost beyond the bounds is damage, refused before anything is derived:
    // a cost raised by a changed byte must neither take minutes nor end as a
    // wrong password.
    file.cost_ = KeyDerivationCost{GetNumber(bytes, kPassesOffset, 8), GetNumber(bytes, kMemoryOffset, 8)};
    if (!file.cost_.Acceptable()) {
        return std::nullopt;
    }
    CopyOut(bytes, kSaltOffset, file.salt_);
    if (layout == &kSecondLayout) {
        CopyOut(bytes, kStoreIdOffset, file.storeId_);
        CopyOut(bytes, kKeyIdOffset, file.keyId_);
        file.keyCount_ = static_cast<std::uint32_t>(GetNumber(bytes, kKeyCountOffset, 4));
        // A count other than 1 or 2, or a nonzero word at 92, is refused as not this program's
        // file.
        if ((file.keyCount_ != 1 && file.keyCount_ != 2) || GetNumber(bytes, kZeroOffset, 4) != 0) {
            return std::nullopt;
        }
    }
    CopyOut(bytes, layout->nonceOffset, file.nonce_);
    const auto wrapped = bytes.subspan(layout->wrappedOffset, layout->WrappedSize());
    file.wrapped_.assign(wrapped.begin(), wrapped.end());
    // A mismatch does not refuse the file. It is only remembered, because a wrong password and a
    // changed byte look the same until decryption fails.
    const auto sum = Checksum(bytes, *layout);
    file.checksumIntact_ = std::equal(sum.begin(), sum.end(), bytes.begin() + layout->checksumOffset);
    return file;
}

// The associated data are re-encoded from the parsed fields. Their first wrappedOffset bytes must
// equal what Seal bound, or the tag check fails.
ProtectionKeyFile::Unwrapped ProtectionKeyFile::Unwrap(const SecretBuffer& masterPassword) const
{
    Unwrapped result;
    const Layout& layout = LayoutOf(version_);
    // 32 bytes for a first-format file and 64 for the second, the length the decryption below must
    // yield. The derivation spends the full stored cost whatever the password.
    auto plain = SecretBuffer::Allocate(layout.keysWrapped * kDataKeySize);
    auto wrappingKey = DeriveWrappingKey(masterPassword, salt_, cost_);
    if (!plain || !wrappingKey) {
        return result;
    }
    const std::vector<std::uint8_t> header = Encode();
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain->bytes().data(), &plainSize, nullptr, wrapped_.data(),
                                                   wrapped_.size(), header.data(), layout.wrappedOffset, nonce_.data(),
                                                   wrappingKey->bytes().data()) != 0 ||
        plainSize != plain->size()) {
        // The wrapping cannot tell a wrong password from a changed byte; the
        // checksum can, and only now does it count.
        result.outcome = checksumIntact_ ? Outcome::WrongPassword : Outcome::Damaged;
        return result;
    }
    // The data key is always the first slot; the second is copied only when HoldsRetiringKey says
    // the file carries one.
    result.dataKey = SecretBuffer::CopyOf(plain->bytes().first(kDataKeySize));
    if (HoldsRetiringKey()) {
        result.retiringKey = SecretBuffer::CopyOf(plain->bytes().subspan(kDataKeySize, kDataKeySize));
    }
    // When a copy fails, the result goes back as a default Unwrapped rather than an Unlocked one
    // missing a key.
    if (!result.dataKey || (HoldsRetiringKey() && !result.retiringKey)) {
        return Unwrapped{};
    }
    result.outcome = Outcome::Unlocked;
    result.storeId = Id();
    result.keyId = KeyId();
    // Handed back so a caller can WrapAgain without paying for the derivation a second time.
    result.wrappingKey = std::make_shared<const SecretBuffer>(std::move(*wrappingKey));
    return result;
}

ProtectionKeyFile::Unwrapped ProtectionKeyFile::Unwrap(std::span<const std::uint8_t> bytes,
                                                       const SecretBuffer& masterPassword)
{
    if (!SodiumReady()) {
        return Unwrapped{};
    }
    const auto file = Parse(bytes);
    // Whatever Parse refuses is reported as Damaged: wrong size, magic, version, algorithm, cost,
    // count or reserved word.
    if (!file) {
        Unwrapped damaged;
        damaged.outcome = Outcome::Damaged;
        return damaged;
    }
    return file->Unwrap(masterPassword);
}

StoreId ProtectionKeyFile::Id() const
{
    // A first-format file names no store; its salt stands for it.
    return version_ == kFirstVersion ? salt_ : storeId_;
}

// As with the store id, a first-format file's salt stands for its key id.
DataKeyId ProtectionKeyFile::KeyId() const
{
    return version_ == kFirstVersion ? salt_ : keyId_;
}

// Each field goes in its place in a zeroed buffer of the layout's size, so the word at 92 stays
// zero. A wrapped_ shorter than the layout leaves zeros after it, and one longer is cut.
std::vector<std::uint8_t> ProtectionKeyFile::Encode() const
{
    const Layout& layout = LayoutOf(version_);
    std::vector<std::uint8_t> bytes(layout.size, 0);
    std::copy(kMagic.begin(), kMagic.end(), bytes.begin());
    PutNumber(bytes, kVersionOffset, version_, 4);
    PutNumber(bytes, kDerivationOffset, kDerivation, 4);
    PutNumber(bytes, kPassesOffset, cost_.passes, 8);
    PutNumber(bytes, kMemoryOffset, cost_.memory, 8);
    CopyIn(salt_, bytes, kSaltOffset);
    if (version_ != kFirstVersion) {
        CopyIn(storeId_, bytes, kStoreIdOffset);
        CopyIn(keyId_, bytes, kKeyIdOffset);
        PutNumber(bytes, kKeyCountOffset, keyCount_, 4);
    }
    CopyIn(nonce_, bytes, layout.nonceOffset);
    std::copy_n(wrapped_.begin(), std::min(wrapped_.size(), layout.WrappedSize()),
                bytes.begin() + static_cast<std::ptrdiff_t>(layout.wrappedOffset));
    // When libsodium is not ready the checksum field stays all zeros.
    if (SodiumReady()) {
        const auto sum = Checksum(bytes, layout);
        std::copy(sum.begin(), sum.end(), bytes.begin() + static_cast<std::ptrdiff_t>(layout.checksumOffset));
    }
    return bytes;
}

std::filesystem::path ProtectionKeyFile::PathIn(const std::filesystem::path& dataFolder)
{
    return dataFolder / kFileName;
}

bool ProtectionKeyFile::ExistsIn(const std::filesystem::path& dataFolder)
{
    std::error_code error;
    // Any entry of that name counts, a link or a broken link included, since symlink_status does
    // not follow it. An error while reading the status counts as no file.
    return std::filesystem::symlink_status(PathIn(dataFolder), error).type() != std::filesystem::file_type::not_found &&
           !error;
}

std::optional<std::vector<std::uint8_t>> ProtectionKeyFile::ReadFrom(const std::filesystem::path& file)
{
    // Only a regular file of that very name is the store's key file, as for its
    // account files: a link put in its place is refused, wherever it points.
    return ReadRegularFile(file, kSize, LinkRule::Refuse);
}

WriteResult ProtectionKeyFile::WriteTo(const std::filesystem::path& file) const
{
    // Encoded afresh, with a newly computed checksum, and handed whole to ReplaceFileAtomically
    // rather than written over the old bytes in place.
    const std::vector<std::uint8_t> bytes = Encode();
    return ReplaceFileAtomically(file, bytes);
}

} // namespace lk
