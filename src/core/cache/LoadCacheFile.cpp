#include "core/cache/LoadCacheFile.h"

#include "core/platform/Folders.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/WipeMemory.h"
#include "core/protect/SecretBuffer.h"
#include "core/protect/Sodium.h"
#include "core/protect/StoreKey.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sodium.h>
#include <span>

namespace lk {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'L', 'K', 'L', 'O', 'A', 'D', 'S', 1};
constexpr std::size_t kFolderIdSize = 32;
constexpr std::size_t kDigestSize = 32;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The magic, whether the body is sealed, and the folder's digest.
constexpr std::size_t kPlainHeaderSize = kMagic.size() + 1 + kFolderIdSize;
// Far above what any store holds: a bigger file is not a cache of ours.
constexpr std::size_t kMostCacheBytes = std::size_t{1} << 30;
constexpr std::size_t kMostFileBytes = std::size_t{16} << 20;
constexpr std::size_t kMostNameBytes = 255;
// The sealing key is drawn from the data key for this use alone.
constexpr std::uint64_t kSealingKeyId = 1;
constexpr char kSealingContext[crypto_kdf_CONTEXTBYTES + 1] = "LKLOADS1";

// A buffer that is wiped when it goes: a cache's body holds account files.
struct WipedBytes
{
    std::vector<std::uint8_t> bytes;
    WipedBytes() = default;
    explicit WipedBytes(std::size_t size) : bytes(size) {}
    ~WipedBytes() { WipeMemory(bytes.data(), bytes.size()); }
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;
};

class Writer
{
public:
    explicit Writer(std::vector<std::uint8_t>& out) : m_out(out) {}
    void Bytes(std::span<const std::uint8_t> bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }
    template <class Number> void Put(Number number)
    {
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            m_out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(number) >> (8 * i)));
        }
    }

private:
    std::vector<std::uint8_t>& m_out;
};

class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> in) : m_in(in) {}
    std::optional<std::span<const std::uint8_t>> Bytes(std::size_t count)
    {
        if (count > m_in.size() - m_at) {
            return std::nullopt;
        }
        const auto bytes = m_in.subspan(m_at, count);
        m_at += count;
        return bytes;
    }
    template <class Number> std::optional<Number> Get()
    {
        const auto bytes = Bytes(sizeof(Number));
        if (!bytes) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < sizeof(Number); ++i) {
            value |= static_cast<std::uint64_t>((*bytes)[i]) << (8 * i);
        }
        return static_cast<Number>(value);
    }
    bool AtEnd() const { return m_at == m_in.size(); }

private:
    std::span<const std::uint8_t> m_in;
    std::size_t m_at = 0;
};

std::vector<std::uint8_t> Digest(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> digest(kDigestSize);
    crypto_generichash(digest.data(), digest.size(), bytes.data(), bytes.size(), nullptr, 0);
    return digest;
}

std::optional<SecretBuffer> SealingKey(const StoreKey& key)
{
    std::optional<SecretBuffer> sealing = SecretBuffer::Allocate(crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
    if (!sealing || key.DataKey().size() != crypto_kdf_KEYBYTES ||
        crypto_kdf_derive_from_key(sealing->bytes().data(), sealing->size(), kSealingKeyId, kSealingContext,
                                   key.DataKey().bytes().data()) != 0) {
        return std::nullopt;
    }
    return sealing;
}

void PutBody(const LoadCache& cache, std::vector<std::uint8_t>& out)
{
    Writer writer(out);
    writer.Put(static_cast<std::uint32_t>(cache.Files().size()));
    for (const CachedFile& file : cache.Files()) {
        writer.Put(static_cast<std::uint16_t>(file.name.size()));
        writer.Bytes({reinterpret_cast<const std::uint8_t*>(file.name.data()), file.name.size()});
        writer.Put(file.stamp.device);
        writer.Put(file.stamp.inode);
        writer.Put(file.stamp.size);
        writer.Put(file.stamp.modified);
        writer.Put(file.stamp.changed);
        writer.Put(static_cast<std::uint8_t>(file.settled ? 1 : 0));
        writer.Put(static_cast<std::uint32_t>(file.bytes.size()));
        writer.Bytes(file.bytes);
    }
}

std::optional<CachedFile> GetFile(Reader& reader)
{
    const auto nameSize = reader.Get<std::uint16_t>();
    if (!nameSize || *nameSize == 0 || *nameSize > kMostNameBytes) {
        return std::nullopt;
    }
    const auto name = reader.Bytes(*nameSize);
    CachedFile file;
    const auto device = reader.Get<std::uint64_t>();
    const auto inode = reader.Get<std::uint64_t>();
    const auto size = reader.Get<std::uint64_t>();
    const auto modified = reader.Get<std::int64_t>();
    const auto changed = reader.Get<std::int64_t>();
    const auto settled = reader.Get<std::uint8_t>();
    const auto byteCount = reader.Get<std::uint32_t>();
    if (!name || !byteCount || *settled > 1 || *byteCount > kMostFileBytes || *size != *byteCount) {
        return std::nullopt;
    }
    const auto bytes = reader.Bytes(*byteCount);
    if (!bytes) {
        return std::nullopt;
    }
    file.name.assign(reinterpret_cast<const char*>(name->data()), name->size());
    file.stamp = FileStamp{*device, *inode, *size, *modified, *changed};
    file.settled = *settled == 1;
    file.bytes.assign(bytes->begin(), bytes->end());
    return file;
}

LoadCache GetBody(std::span<const std::uint8_t> body)
{
    Reader reader(body);
    const auto count = reader.Get<std::uint32_t>();
    if (!count) {
        return {};
    }
    std::vector<CachedFile> files;
    files.reserve(std::min<std::size_t>(*count, body.size() / 64));
    for (std::uint32_t i = 0; i < *count; ++i) {
        std::optional<CachedFile> file = GetFile(reader);
        if (!file) {
            // Whatever was taken is let go through the cache, which wipes it.
            return {};
        }
        files.push_back(std::move(*file));
    }
    LoadCache cache(std::move(files));
    return reader.AtEnd() ? std::move(cache) : LoadCache{};
}

std::optional<std::filesystem::path> FolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::filesystem::path(value);
}

} // namespace

std::filesystem::path LoadCacheFolder()
{
    if (const auto cache = FolderFromEnvironment("XDG_CACHE_HOME")) {
        return *cache / "ledgerkeeper" / "loads";
    }
    return FolderFromEnvironment("HOME").value_or(".") / ".cache" / "ledgerkeeper" / "loads";
}

LoadCacheFile::LoadCacheFile(std::filesystem::path cacheFolder, const std::filesystem::path& dataFolder)
    : m_folder(std::move(cacheFolder))
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dataFolder, error).lexically_normal();
    if (!absolute.empty() && !absolute.has_filename()) {
        absolute = absolute.parent_path();
    }
    const std::string path = absolute.string();
    m_folderId = Digest({reinterpret_cast<const std::uint8_t*>(path.data()), path.size()});
    static_cast<void>(SodiumReady());
    std::string name(16 * 2 + 1, '\0');
    sodium_bin2hex(name.data(), name.size(), m_folderId.data(), 16);
    name.pop_back();
    m_path = m_folder / (name + ".cache");
}

LoadCache LoadCacheFile::Read(const StoreKey* key) const
{
    if (!SodiumReady()) {
        return {};
    }
    std::optional<std::vector<std::uint8_t>> read = ReadRegularFile(m_path, kMostCacheBytes, LinkRule::Refuse);
    if (!read) {
        return {};
    }
    WipedBytes whole;
    whole.bytes = std::move(*read);
    const std::span<const std::uint8_t> stored = whole.bytes;
    Reader reader(stored);
    const auto magic = reader.Bytes(kMagic.size());
    const auto sealed = reader.Get<std::uint8_t>();
    const auto folderId = reader.Bytes(kFolderIdSize);
    if (!magic || !sealed || !folderId || !std::equal(magic->begin(), magic->end(), kMagic.begin()) ||
        *sealed != (key != nullptr ? 1 : 0) || !std::equal(folderId->begin(), folderId->end(), m_folderId.begin())) {
        return {};
    }
    if (key == nullptr) {
        if (stored.size() < kPlainHeaderSize + kDigestSize) {
            return {};
        }
        const std::size_t digested = stored.size() - kDigestSize;
        if (Digest(stored.first(digested)) != std::vector<std::uint8_t>(stored.begin() + digested, stored.end())) {
            return {};
        }
        return GetBody(stored.subspan(kPlainHeaderSize, digested - kPlainHeaderSize));
    }
    const auto nonce = reader.Bytes(kNonceSize);
    const std::size_t headerSize = kPlainHeaderSize + kNonceSize;
    const std::optional<SecretBuffer> sealing = SealingKey(*key);
    if (!nonce || !sealing || stored.size() < headerSize + kTagSize) {
        return {};
    }
    const std::span<const std::uint8_t> cipher = stored.subspan(headerSize);
    WipedBytes body(cipher.size() - kTagSize);
    unsigned long long bodySize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(body.bytes.data(), &bodySize, nullptr, cipher.data(), cipher.size(),
                                                   stored.data(), headerSize, nonce->data(),
                                                   sealing->bytes().data()) != 0) {
        return {};
    }
    return GetBody(body.bytes);
}

bool LoadCacheFile::Write(const LoadCache& cache, const StoreKey* key) const
{
    // The user's cache folder is shared by programs; ours within it is private.
    std::error_code error;
    std::filesystem::create_directories(m_folder.parent_path().parent_path(), error);
    if (!SodiumReady() || !CreatePrivateFolder(m_folder.parent_path()) || !CreatePrivateFolder(m_folder)) {
        return false;
    }
    WipedBytes out;
    Writer writer(out.bytes);
    writer.Bytes(kMagic);
    writer.Put(static_cast<std::uint8_t>(key != nullptr ? 1 : 0));
    writer.Bytes(m_folderId);
    if (key == nullptr) {
        PutBody(cache, out.bytes);
        const std::vector<std::uint8_t> digest = Digest(out.bytes);
        writer.Bytes(digest);
        return ReplaceFileAtomically(m_path, out.bytes, Durability::Unflushed);
    }
    const std::optional<SecretBuffer> sealing = SealingKey(*key);
    if (!sealing) {
        return false;
    }
    std::array<std::uint8_t, kNonceSize> nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    writer.Bytes(nonce);
    const std::size_t headerSize = out.bytes.size();
    WipedBytes body;
    PutBody(cache, body.bytes);
    out.bytes.resize(headerSize + body.bytes.size() + kTagSize);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out.bytes.data() + headerSize, &cipherSize, body.bytes.data(),
                                               body.bytes.size(), out.bytes.data(), headerSize, nullptr, nonce.data(),
                                               sealing->bytes().data());
    return ReplaceFileAtomically(m_path, out.bytes, Durability::Unflushed);
}

} // namespace lk
