/*
 * Keeps, per protected store, the encrypted list of (stem, origin) pairs that fill without a
 * question. No list is cached: each public call reads and decrypts the whole file again.
 * RememberSite and ForgetSite read the list, change it and hand it to WriteSites, which seals it
 * with a fresh nonce and replaces the file. Reading tries the current data key first and then the
 * retiring one; ResealUnderNewKey uses that distinction to rewrite the file only when it still
 * needed the retiring key.
 */
#include "core/browser/FillPermissions.h"

#include "core/platform/WipeMemory.h"
#include "core/protect/Sodium.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <sodium.h>

namespace lk {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kMagic = "__LedgerKeeperS_";
constexpr std::uint32_t kVersion = 1;
// 16 magic bytes plus a 4-byte version.
constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// 20 + 24 = 44, where the encrypted list begins.
constexpr std::size_t kBodyOffset = kHeaderSize + kNonceSize;
// Far more sites than a person allows by hand; a larger file is not read.
constexpr std::size_t kMaxFileBytes = std::size_t{4} * 1024 * 1024;

std::array<std::uint8_t, kHeaderSize> Header()
{
    std::array<std::uint8_t, kHeaderSize> header{};
    std::copy(kMagic.begin(), kMagic.end(), header.begin());
    for (std::size_t i = 0; i < 4; ++i) {
        // Little-endian: version 1 is written as the bytes 01 00 00 00.
        header[kMagic.size() + i] = static_cast<std::uint8_t>(kVersion >> (8 * i));
    }
    return header;
}

Bytes AssociatedData(const StoreKey& key)
{
    // Binding the header and the store's id means a file carried over from another store fails
    // authentication here, and counts as an empty list.
    const auto header = Header();
    Bytes associated(header.size() + key.Id().size());
    std::copy(header.begin(), header.end(), associated.begin());
    std::copy(key.Id().begin(), key.Id().end(), associated.begin() + static_cast<std::ptrdiff_t>(header.size()));
    return associated;
}

// The text that `bytes` hold under `dataKey`, or nothing.
std::optional<std::string> Open(std::span<const std::uint8_t> bytes, const SecretBuffer& dataKey,
                                const Bytes& associated)
{
    const auto header = Header();
    // The shortest file accepted is 44 + 16 = 60 bytes, an empty list and its tag; this check also
    // keeps `cipher.size() - kTagSize` below from wrapping.
    if (bytes.size() < kBodyOffset + kTagSize || !std::equal(header.begin(), header.end(), bytes.begin())) {
        return std::nullopt;
    }
    const auto cipher = bytes.subspan(kBodyOffset);
    std::string text(cipher.size() - kTagSize, '\0');
    unsigned long long plainSize = 0;
    // The nonce is read from bytes 20 to 43; a wrong key, id or any altered byte makes this fail,
    // and no text is returned.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<std::uint8_t*>(text.data()), &plainSize, nullptr,
                                                   cipher.data(), cipher.size(), associated.data(), associated.size(),
                                                   bytes.data() + kHeaderSize, dataKey.bytes().data()) != 0) {
        return std::nullopt;
    }
    return text;
}

std::vector<AllowedSite> SitesOfText(std::string& text)
{
    std::vector<AllowedSite> sites;
    // Parsing without exceptions: malformed text yields a discarded value, which is not an array
    // and so gives an empty list. The decrypted text is wiped right after, whatever the parse
    // gave.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    WipeMemory(text.data(), text.size());
    if (!list.is_array()) {
        return sites;
    }
    for (const auto& pair : list) {
        // Entries that are not exactly two strings are skipped; the rest are kept in order.
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string()) {
            sites.push_back({pair[0].get<std::string>(), pair[1].get<std::string>()});
        }
    }
    return sites;
}

// The list as the file holds it, and whether the data key (not the key being
// replaced) opened it.
struct SealedList
{
    std::vector<AllowedSite> sites;
    bool underDataKey = false;
    // True once the file was read, even if neither key opened it.
    bool present = false;
};

SealedList ReadList(const std::filesystem::path& file, const StoreKey& key)
{
    SealedList list;
    const std::optional<Bytes> bytes = ReadRegularFile(file, kMaxFileBytes, LinkRule::Refuse);
    // A missing, unreadable or too large file leaves `present` false, so ResealUnderNewKey writes
    // nothing for it.
    if (!bytes || !SodiumReady()) {
        return list;
    }
    list.present = true;
    const Bytes associated = AssociatedData(key);
    std::optional<std::string> text = Open(*bytes, key.DataKey(), associated);
    list.underDataKey = text.has_value();
    // `underDataKey` was already set false, so a list opened only by the retiring key is marked
    // for resealing.
    if (!text && key.Retiring() != nullptr) {
        text = Open(*bytes, key.Retiring()->DataKey(), associated);
    }
    if (text) {
        list.sites = SitesOfText(*text);
    }
    return list;
}

} // namespace

std::vector<AllowedSite> FillPermissions::Sites() const
{
    return ReadList(m_file, m_key).sites;
}

bool FillPermissions::Allows(std::string_view stem, std::string_view origin) const
{
    const std::vector<AllowedSite> sites = Sites();
    return std::any_of(sites.begin(), sites.end(),
                       [&](const AllowedSite& site) { return site.stem == stem && site.origin == origin; });
}

WriteResult FillPermissions::RememberSite(const AllowedSite& site) const
{
    std::vector<AllowedSite> sites = Sites();
    // A pair already listed is not written again.
    if (std::find(sites.begin(), sites.end(), site) != sites.end()) {
        return {};
    }
    sites.push_back(site);
    return WriteSites(sites);
}

WriteResult FillPermissions::ForgetSite(const AllowedSite& site) const
{
    std::vector<AllowedSite> sites = Sites();
    // `remove` gathers every equal entry at the end; when there is none, the file is left as it
    // is.
    const auto kept = std::remove(sites.begin(), sites.end(), site);
    if (kept == sites.end()) {
        return {};
    }
    sites.erase(kept, sites.end());
    return WriteSites(sites);
}

WriteResult FillPermissions::ResealUnderNewKey() const
{
    const SealedList list = ReadList(m_file, m_key);
    // A file that opens under neither key is present and not under the data key, so it is
    // rewritten with an empty list.
    if (!list.present || list.underDataKey) {
        return {};
    }
    return WriteSites(list.sites);
}

WriteResult FillPermissions::WriteSites(const std::vector<AllowedSite>& sites) const
{
    if (!SodiumReady()) {
        return {std::make_error_code(std::errc::operation_not_supported)};
    }
    nlohmann::json list = nlohmann::json::array();
    for (const AllowedSite& site : sites) {
        list.push_back({site.stem, site.origin});
    }
    // Invalid UTF-8 in a stem or origin becomes U+FFFD rather than throwing.
    std::string text = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto header = Header();
    // 44 header and nonce bytes, then the ciphertext, which is as long as the text, then the
    // 16-byte tag.
    Bytes bytes(kBodyOffset + text.size() + kTagSize);
    std::copy(header.begin(), header.end(), bytes.begin());
    // A new random nonce at every write, so no nonce is used twice under the same data key.
    randombytes_buf(bytes.data() + kHeaderSize, kNonceSize);
    const Bytes associated = AssociatedData(m_key);
    unsigned long long cipherSize = 0;
    const bool sealed = crypto_aead_xchacha20poly1305_ietf_encrypt(
                            bytes.data() + kBodyOffset, &cipherSize, reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), associated.data(), associated.size(), nullptr, bytes.data() + kHeaderSize,
                            m_key.DataKey().bytes().data()) == 0;
    // The plain list is wiped whether or not sealing worked.
    WipeMemory(text.data(), text.size());
    if (!sealed) {
        return {std::make_error_code(std::errc::invalid_argument)};
    }
    return ReplaceFileAtomically(m_file, bytes);
}

} // namespace lk
