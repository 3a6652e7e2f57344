#include "core/cache/LoadCacheFile.h"

#include "core/cache/ByteCoding.h"
#include "core/cache/CacheFileName.h"
#include "core/platform/BoundedRead.h"
#include "core/platform/FileDescriptor.h"
#include "core/platform/Folders.h"
#include "core/platform/PrivateFile.h"
#include "core/platform/RuntimeFolder.h"
#include "core/protect/SecretBuffer.h"
#include "core/protect/Sodium.h"
#include "core/protect/StoreKey.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sodium.h>
#include <span>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace lk {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'L', 'K', 'L', 'O', 'A', 'D', 'S', 1};
constexpr std::size_t kChecksumSize = sizeof(std::uint64_t);
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The magic, whether the body is sealed, and the folder's digest.
constexpr std::size_t kPlainHeaderSize = kMagic.size() + 1 + kCacheFolderIdSize;
// Far above what any store holds: a bigger file is not a cache of ours.
constexpr std::size_t kMostCacheBytes = std::size_t{1} << 30;
constexpr std::size_t kMostNameBytes = 255;
// A file's entry without its name and bytes: their sizes and the stamp.
constexpr std::size_t kLeastFileEntryBytes = 2 + 5 * 8 + 4;
// A file's entry ends with its stamp, the bytes' count and the bytes.
constexpr std::size_t kStampBytes = std::size_t{5} * 8;
constexpr std::size_t kStampAndCountBytes = kStampBytes + 4;
// Within the stamp, where its size lies: after the device and the inode.
constexpr std::size_t kStampSizeAt = std::size_t{2} * 8;
// The sealing key is drawn from the data key for this use alone.
constexpr std::uint64_t kSealingKeyId = 1;
constexpr char kSealingContext[crypto_kdf_CONTEXTBYTES + 1] = "LKLOADS1";

// A check against damage (a crash or a disk that loses bytes), not against
// forgery: whoever can write the user's cache folder can write the data folder.
// A store's cache is sealed, which checks it too. Unlike a cryptographic
// digest, it keeps up with a cache of a hundred thousand files.
std::uint64_t Checksum(std::span<const std::uint8_t> bytes)
{
    return DigestOf(bytes);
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

// Only files read under a stable stamp are kept: no later load would take another.
bool IsKept(const CachedFile& file)
{
    return file.stable && !file.unread;
}

std::size_t BodySize(const LoadCache& cache)
{
    std::size_t size = sizeof(std::uint32_t);
    for (const CachedFile& file : cache.Files()) {
        if (IsKept(file)) {
            size += kLeastFileEntryBytes + file.name.size() + file.bytes.size();
        }
    }
    return size;
}

// Appends the body to `out`, whose room was made for it beforehand, and moves
// each kept file's bytes there: the cache then holds them once, in `out`.
void PutBody(LoadCache& cache, std::vector<std::uint8_t>& out)
{
    ByteWriter writer(out);
    const auto kept = std::count_if(cache.Files().begin(), cache.Files().end(), IsKept);
    writer.Put(static_cast<std::uint32_t>(kept));
    for (CachedFile& file : cache.Files()) {
        if (!IsKept(file)) {
            continue;
        }
        writer.Put(static_cast<std::uint16_t>(file.name.size()));
        writer.Bytes({reinterpret_cast<const std::uint8_t*>(file.name.data()), file.name.size()});
        writer.Put(file.stamp);
        writer.Put(static_cast<std::uint32_t>(file.bytes.size()));
        const std::size_t at = out.size();
        writer.Bytes(file.bytes);
        file.bytes = std::span<const std::uint8_t>(out).subspan(at, file.bytes.size());
        file.own = WipedBytes();
    }
}

std::optional<CachedFile> GetFile(ByteReader& reader)
{
    const auto nameSize = reader.Get<std::uint16_t>();
    if (!nameSize || *nameSize == 0 || *nameSize > kMostNameBytes) {
        return std::nullopt;
    }
    const auto name = reader.Bytes(*nameSize);
    const auto stamp = reader.GetStamp();
    const auto byteCount = reader.Get<std::uint32_t>();
    // Bytes that are not as long as the file was when they were read are not its bytes.
    if (!name || !stamp || !byteCount || stamp->size != *byteCount) {
        return std::nullopt;
    }
    const auto bytes = reader.Bytes(*byteCount);
    if (!bytes) {
        return std::nullopt;
    }
    return CachedFile{
        std::string(reinterpret_cast<const char*>(name->data()), name->size()), *stamp, true, *bytes, {}, false, 0};
}

// The cache whose body `stored` holds from `from` on; its files' bytes stay in `stored`.
LoadCache GetBody(std::shared_ptr<const WipedBytes> stored, std::size_t from, std::size_t size)
{
    ByteReader reader(std::span<const std::uint8_t>(stored->Bytes()).subspan(from, size));
    const auto count = reader.Get<std::uint32_t>();
    if (!count) {
        return {};
    }
    std::vector<CachedFile> files;
    files.reserve(std::min<std::size_t>(*count, size / kLeastFileEntryBytes));
    for (std::uint32_t i = 0; i < *count; ++i) {
        std::optional<CachedFile> file = GetFile(reader);
        if (!file) {
            return {};
        }
        files.push_back(std::move(*file));
    }
    if (!reader.AtEnd()) {
        return {};
    }
    return LoadCache(std::move(files), {std::move(stored)});
}

// Whether `reader` begins with the header of a cache of the folder `folderId`,
// sealed or not as `sealed` says.
bool HeaderMatches(ByteReader& reader, bool sealed, std::span<const std::uint8_t> folderId)
{
    const auto magic = reader.Bytes(kMagic.size());
    const auto sealedMark = reader.Get<std::uint8_t>();
    const auto id = reader.Bytes(kCacheFolderIdSize);
    return magic && sealedMark && id && std::equal(magic->begin(), magic->end(), kMagic.begin()) &&
           *sealedMark == (sealed ? 1 : 0) && std::equal(id->begin(), id->end(), folderId.begin(), folderId.end());
}

// The size of the body of the plain cache that `stored` holds, when it is the
// folder's whole and undamaged.
std::optional<std::size_t> PlainBodySize(std::span<const std::uint8_t> stored, std::span<const std::uint8_t> folderId)
{
    ByteReader reader(stored);
    if (!HeaderMatches(reader, false, folderId) || stored.size() < kPlainHeaderSize + kChecksumSize) {
        return std::nullopt;
    }
    const std::size_t checked = stored.size() - kChecksumSize;
    ByteReader trailer(stored.subspan(checked));
    if (trailer.Get<std::uint64_t>() != Checksum(stored.first(checked))) {
        return std::nullopt;
    }
    return checked - kPlainHeaderSize;
}

// Where in `stored`, a plain cache of `bodySize` bytes of body, the entries of
// the files `sorted` lie: from the start of each one's stamp to the end of its
// bytes. Nothing when the body cannot be read.
std::optional<std::vector<std::pair<std::size_t, std::size_t>>>
EntriesOf(const std::shared_ptr<WipedBytes>& stored, std::size_t bodySize, const std::vector<std::string>& sorted)
{
    const LoadCache cache = GetBody(stored, kPlainHeaderSize, bodySize);
    if (cache.Empty()) {
        return std::nullopt;
    }
    std::vector<std::pair<std::size_t, std::size_t>> entries;
    for (const CachedFile& file : cache.Files()) {
        if (std::binary_search(sorted.begin(), sorted.end(), file.name)) {
            const auto bytesAt = static_cast<std::size_t>(file.bytes.data() - stored->Bytes().data());
            entries.emplace_back(bytesAt - kStampAndCountBytes, bytesAt + file.bytes.size());
        }
    }
    return entries;
}

bool WriteAt(int fd, std::span<const std::uint8_t> bytes, std::size_t offset)
{
    while (!bytes.empty()) {
        const ssize_t written = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        offset += static_cast<std::size_t>(written);
    }
    return true;
}

// Overwrites in place, in the plain cache at `path`, the entries of the files
// `sorted`: their bytes with zeros and their stamps with one no file has (the
// size kept, which a load checks against the bytes' count), then the checksum.
// Cheaper than writing the whole cache anew for each save, and the file keeps
// its blocks, so the old bytes are overwritten on the disk as well. False when
// it is not the folder's whole plain cache, or a write failed.
bool ForgetInPlace(const std::filesystem::path& path, std::span<const std::uint8_t> folderId,
                   const std::vector<std::string>& sorted)
{
    const FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    auto whole = std::make_shared<WipedBytes>();
    if (!fd.valid() || !ReadOpenRegularFile(fd.get(), kMostCacheBytes, whole->Bytes())) {
        return false;
    }
    const std::optional<std::size_t> bodySize = PlainBodySize(whole->Bytes(), folderId);
    const auto entries = bodySize ? EntriesOf(whole, *bodySize, sorted) : std::nullopt;
    if (!entries) {
        return false;
    }
    if (entries->empty()) {
        return true;
    }
    std::vector<std::uint8_t>& bytes = whole->Bytes();
    const auto zero = [&bytes](std::size_t begin, std::size_t end) {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(begin), bytes.begin() + static_cast<std::ptrdiff_t>(end),
                  std::uint8_t{0});
    };
    for (const auto& [from, to] : *entries) {
        zero(from, from + kStampSizeAt);
        zero(from + kStampSizeAt + sizeof(std::uint64_t), from + kStampBytes);
        zero(from + kStampAndCountBytes, to);
    }
    const std::size_t checked = bytes.size() - kChecksumSize;
    std::vector<std::uint8_t> trailer;
    ByteWriter(trailer).Put(Checksum(std::span<const std::uint8_t>(bytes).first(checked)));
    const std::span<const std::uint8_t> all(bytes);
    return std::all_of(entries->begin(), entries->end(),
                       [&](const auto& entry) {
                           return WriteAt(fd.get(), all.subspan(entry.first, entry.second - entry.first), entry.first);
                       }) &&
           WriteAt(fd.get(), trailer, checked);
}

} // namespace

std::filesystem::path LoadCacheFolder()
{
    return CacheFolder() / "loads";
}

LoadCacheFile::LoadCacheFile(std::filesystem::path cacheFolder, const std::filesystem::path& dataFolder)
    : m_folder(std::move(cacheFolder)), m_name(CacheFileFor(m_folder, dataFolder, ".cache"))
{}

LoadCache LoadCacheFile::Read(const StoreKey* key) const
{
    if (!SodiumReady()) {
        return {};
    }
    std::optional<std::vector<std::uint8_t>> read = ReadRegularFile(m_name.path, kMostCacheBytes, LinkRule::Refuse);
    if (!read) {
        return {};
    }
    auto whole = std::make_shared<WipedBytes>(std::move(*read));
    const std::span<const std::uint8_t> stored = whole->Bytes();
    if (key == nullptr) {
        const std::optional<std::size_t> bodySize = PlainBodySize(stored, m_name.folderId);
        return bodySize ? GetBody(std::move(whole), kPlainHeaderSize, *bodySize) : LoadCache();
    }
    ByteReader reader(stored);
    if (!HeaderMatches(reader, true, m_name.folderId)) {
        return {};
    }
    const auto nonce = reader.Bytes(kNonceSize);
    const std::size_t headerSize = kPlainHeaderSize + kNonceSize;
    const std::optional<SecretBuffer> sealing = SealingKey(*key);
    if (!nonce || !sealing || stored.size() < headerSize + kTagSize) {
        return {};
    }
    const std::span<const std::uint8_t> cipher = stored.subspan(headerSize);
    auto body = std::make_shared<WipedBytes>(std::vector<std::uint8_t>(cipher.size() - kTagSize));
    unsigned long long bodySize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(body->Bytes().data(), &bodySize, nullptr, cipher.data(),
                                                   cipher.size(), stored.data(), headerSize, nonce->data(),
                                                   sealing->bytes().data()) != 0) {
        return {};
    }
    const std::size_t size = body->Bytes().size();
    return GetBody(std::move(body), 0, size);
}

bool LoadCacheFile::Write(LoadCache& cache, const StoreKey* key) const
{
    if (!SodiumReady() || !MakeCacheFolder(m_folder)) {
        return false;
    }
    const std::size_t bodySize = BodySize(cache);
    auto out = std::make_shared<WipedBytes>(std::vector<std::uint8_t>(kMagic.begin(), kMagic.end()));
    ByteWriter writer(out->Bytes());
    writer.Put(static_cast<std::uint8_t>(key != nullptr ? 1 : 0));
    writer.Bytes(m_name.folderId);
    if (key == nullptr) {
        out->Bytes().reserve(kPlainHeaderSize + bodySize + kChecksumSize);
        PutBody(cache, out->Bytes());
        writer.Put(Checksum(out->Bytes()));
        cache.HoldOnly(out);
        return ReplaceFileAtomically(m_name.path, out->Bytes(), Durability::Unflushed);
    }
    const std::optional<SecretBuffer> sealing = SealingKey(*key);
    if (!sealing) {
        return false;
    }
    std::array<std::uint8_t, kNonceSize> nonce{};
    randombytes_buf(nonce.data(), nonce.size());
    writer.Bytes(nonce);
    const std::size_t headerSize = out->Bytes().size();
    auto body = std::make_shared<WipedBytes>();
    body->Bytes().reserve(bodySize);
    PutBody(cache, body->Bytes());
    cache.HoldOnly(body);
    out->Bytes().resize(headerSize + body->Bytes().size() + kTagSize);
    unsigned long long cipherSize = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(out->Bytes().data() + headerSize, &cipherSize, body->Bytes().data(),
                                               body->Bytes().size(), out->Bytes().data(), headerSize, nullptr,
                                               nonce.data(), sealing->bytes().data());
    return ReplaceFileAtomically(m_name.path, out->Bytes(), Durability::Unflushed);
}

bool LoadCacheFile::Forget(std::span<const std::string> names, const StoreKey* key) const
{
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_name.path, error))) {
        return !error;
    }
    std::vector<std::string> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    if (key == nullptr) {
        return ForgetInPlace(m_name.path, m_name.folderId, sorted);
    }
    // A sealed cache is sealed whole: it is written anew. An empty cache is
    // also what one that cannot be read gives: it goes.
    LoadCache cache = Read(key);
    if (cache.Empty()) {
        return false;
    }
    const auto forgotten = std::erase_if(cache.Files(), [&](const CachedFile& file) {
        return std::binary_search(sorted.begin(), sorted.end(), file.name);
    });
    return forgotten == 0 || Write(cache, key);
}

} // namespace lk
