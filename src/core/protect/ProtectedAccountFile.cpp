#include "core/protect/ProtectedAccountFile.h"

#include "core/protect/ProtectionKeyFile.h"
#include "core/protect/Sodium.h"
#include "core/store/AccountLine.h"
#include "core/store/ConflictCopyName.h"
#include "core/store/FileStem.h"

#include <algorithm>
#include <array>
#include <bit>
#include <sodium.h>

namespace lk {
namespace {

static_assert(ProtectedAccountFile::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(ProtectedAccountFile::kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(ProtectedAccountFile::kMarker.size() == AccountFileHeader::kMarker.size());

constexpr std::size_t kHeaderSize = AccountFileHeader::kSize;
constexpr std::size_t kMarkerOffset = 4;
constexpr std::size_t kVersionOffset = 20;
constexpr std::size_t kStemSizeOffset = 21;
constexpr std::size_t kFormatEnd = 22;

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;
using Bytes = std::vector<std::uint8_t>;

std::uint8_t Inverted(std::uint8_t byte)
{
    return static_cast<std::uint8_t>(~byte);
}

// Count 0, the marker, the format where the writer's name would be; every byte inverted.
HeaderBytes ProtectedHeader(std::uint8_t version, std::size_t stemSize)
{
    HeaderBytes bytes{};
    std::copy(ProtectedAccountFile::kMarker.begin(), ProtectedAccountFile::kMarker.end(),
              bytes.begin() + kMarkerOffset);
    bytes[kVersionOffset] = version;
    bytes[kStemSizeOffset] = static_cast<std::uint8_t>(stemSize);
    std::transform(bytes.begin(), bytes.end(), bytes.begin(), Inverted);
    return bytes;
}

// What binds a file to its place: the stored header and stem, then the store's id.
Bytes AssociatedData(std::span<const std::uint8_t> headerAndStem, const StoreId& store)
{
    Bytes data(headerAndStem.begin(), headerAndStem.end());
    data.insert(data.end(), store.begin(), store.end());
    return data;
}

bool OpensUnder(std::string_view fileName, std::string_view writtenStem)
{
    const std::string_view name = NameWithoutDatExtension(fileName);
    return name == writtenStem || IsConflictCopyName(name, writtenStem);
}

// Decrypts `cipher` (ciphertext and tag) into the content's text.
void Decrypt(std::span<const std::uint8_t> cipher, std::span<const std::uint8_t> nonce,
             std::span<const std::uint8_t> associated, const SecretBuffer& dataKey, AccountFileContent& content)
{
    // One unit more than the line holds, so that an empty line still has room.
    std::u16string text((cipher.size() - ProtectedAccountFile::kTagSize) / 2 + 1, u'\0');
    auto* into = reinterpret_cast<std::uint8_t*>(text.data());
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(into, &plainSize, nullptr, cipher.data(), cipher.size(),
                                                   associated.data(), associated.size(), nonce.data(),
                                                   dataKey.bytes().data()) != 0 ||
        plainSize != cipher.size() - ProtectedAccountFile::kTagSize) {
        sodium_memzero(text.data(), text.size() * sizeof(char16_t));
        return;
    }
    text.resize(plainSize / 2);
    if (text.empty()) {
        content.outcome = AccountFileOutcome::Empty;
        return;
    }
    // The units are little-endian on disk.
    if constexpr (std::endian::native == std::endian::big) {
        for (char16_t& unit : text) {
            unit = static_cast<char16_t>((unit >> 8) | (unit << 8));
        }
    }
    if (const std::size_t zero = text.find(u'\0'); zero != std::u16string::npos) {
        sodium_memzero(text.data() + zero, (text.size() - zero) * sizeof(char16_t));
        text.resize(zero);
    }
    content.outcome = AccountFileOutcome::Text;
    content.text = std::move(text);
}

// Whether `size` bytes after `bodyOffset` hold a nonce, whole UTF-16 units and a tag.
bool BodyFits(std::size_t size, std::size_t bodyOffset)
{
    const std::size_t least = bodyOffset + ProtectedAccountFile::kNonceSize + ProtectedAccountFile::kTagSize;
    return size >= least && (size - least) % 2 == 0;
}

} // namespace

bool ProtectedAccountFile::HasMarker(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderSize) {
        return false;
    }
    const HeaderBytes header = ProtectedHeader(0, 0);
    return std::equal(header.begin() + kMarkerOffset, header.begin() + kMarkerOffset + kMarker.size(),
                      bytes.begin() + kMarkerOffset);
}

bool ProtectedAccountFile::LooksProtected(std::span<const std::uint8_t> bytes)
{
    // The scrambled marker differs from ours in one byte; a file that carries it
    // whole is a scrambled one.
    constexpr std::size_t kMostChanged = 2;
    if (bytes.size() < kHeaderSize) {
        return false;
    }
    std::size_t fromProtected = 0;
    std::size_t fromScrambled = 0;
    for (std::size_t i = 0; i < kMarker.size(); ++i) {
        const auto stored = Inverted(bytes[kMarkerOffset + i]);
        fromProtected += stored != static_cast<std::uint8_t>(kMarker[i]) ? 1 : 0;
        fromScrambled += stored != static_cast<std::uint8_t>(AccountFileHeader::kMarker[i]) ? 1 : 0;
    }
    return fromProtected <= kMostChanged && fromScrambled != 0;
}

std::optional<std::uint8_t> ProtectedAccountFile::VersionOf(std::span<const std::uint8_t> bytes)
{
    if (!HasMarker(bytes)) {
        return std::nullopt;
    }
    const auto zeroFrom = [&](std::size_t offset) {
        return std::all_of(bytes.begin() + offset, bytes.begin() + kHeaderSize,
                           [](std::uint8_t b) { return b == Inverted(0); });
    };
    // The count is 0 in every account file.
    if (!std::all_of(bytes.begin(), bytes.begin() + kMarkerOffset, [](std::uint8_t b) { return b == Inverted(0); })) {
        return std::nullopt;
    }
    // The first format left the whole name field empty.
    if (zeroFrom(kVersionOffset)) {
        return kFirstVersion;
    }
    if (Inverted(bytes[kVersionOffset]) == kVersion && Inverted(bytes[kStemSizeOffset]) != 0 && zeroFrom(kFormatEnd)) {
        return kVersion;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ProtectedAccountFile::Write(const AccountRecord& record, const StoreKey& key,
                                                                     std::string_view fileStem)
{
    const SecretBuffer& dataKey = key.DataKey();
    if (fileStem.empty() || fileStem.size() > kLongestStem || dataKey.size() != ProtectionKeyFile::kDataKeySize ||
        !SodiumReady()) {
        return std::nullopt;
    }
    // The line is in the record's own memory already; these copies are wiped
    // after use. Guarded memory for them would cost system calls at every file
    // of every refresh.
    std::u16string line = FormatAccountLine(record);
    Bytes plain(2 * line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        plain[2 * i] = static_cast<std::uint8_t>(line[i] & 0xFF);
        plain[2 * i + 1] = static_cast<std::uint8_t>(line[i] >> 8);
    }
    sodium_memzero(line.data(), line.size() * sizeof(char16_t));

    const std::size_t nonceOffset = kHeaderSize + fileStem.size();
    const std::size_t cipherOffset = nonceOffset + kNonceSize;
    Bytes bytes(cipherOffset + plain.size() + kTagSize);
    const HeaderBytes header = ProtectedHeader(kVersion, fileStem.size());
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(fileStem.begin(), fileStem.end(), bytes.begin() + kHeaderSize);
    randombytes_buf(bytes.data() + nonceOffset, kNonceSize);
    const Bytes associated = AssociatedData(std::span(bytes).first(nonceOffset), key.Id());
    unsigned long long cipherSize = 0;
    // An empty line has no bytes to point at; libsodium reads none then.
    static const std::uint8_t kNothing = 0;
    const std::uint8_t* message = plain.empty() ? &kNothing : plain.data();
    const bool encrypted = crypto_aead_xchacha20poly1305_ietf_encrypt(
                               bytes.data() + cipherOffset, &cipherSize, message, plain.size(), associated.data(),
                               associated.size(), nullptr, bytes.data() + nonceOffset, dataKey.bytes().data()) == 0 &&
                           cipherSize == plain.size() + kTagSize;
    sodium_memzero(plain.data(), plain.size());
    if (!encrypted) {
        return std::nullopt;
    }
    return bytes;
}

AccountFileContent ProtectedAccountFile::Read(std::span<const std::uint8_t> bytes, const StoreKey& key,
                                              std::string_view fileName)
{
    AccountFileContent content;
    if (bytes.size() < kHeaderSize) {
        content.outcome = AccountFileOutcome::Short;
        return content;
    }
    content.outcome = AccountFileOutcome::NotAccount;
    content.protectedFormat = LooksProtected(bytes);
    const SecretBuffer& dataKey = key.DataKey();
    const std::optional<std::uint8_t> version = VersionOf(bytes);
    if (!version || dataKey.size() != ProtectionKeyFile::kDataKeySize || !SodiumReady()) {
        return content;
    }
    if (*version == kFirstVersion) {
        if (BodyFits(bytes.size(), kHeaderSize)) {
            Decrypt(bytes.subspan(kHeaderSize + kNonceSize), bytes.subspan(kHeaderSize, kNonceSize),
                    bytes.first(kHeaderSize), dataKey, content);
        }
        return content;
    }
    const std::size_t stemSize = Inverted(bytes[kStemSizeOffset]);
    const std::size_t nonceOffset = kHeaderSize + stemSize;
    if (!BodyFits(bytes.size(), nonceOffset)) {
        return content;
    }
    const std::string_view writtenStem(reinterpret_cast<const char*>(bytes.data() + kHeaderSize), stemSize);
    // The name is checked before the file is decrypted, which then shows that
    // the stem is the one it was written with.
    if (!OpensUnder(fileName, writtenStem)) {
        return content;
    }
    Decrypt(bytes.subspan(nonceOffset + kNonceSize), bytes.subspan(nonceOffset, kNonceSize),
            AssociatedData(bytes.first(nonceOffset), key.Id()), dataKey, content);
    return content;
}

} // namespace lk
