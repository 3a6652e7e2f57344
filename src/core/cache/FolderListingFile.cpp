#include "core/cache/FolderListingFile.h"

#include "core/cache/ByteCoding.h"
#include "core/cache/LoadCache.h"
#include "core/platform/PrivateFile.h"

#include <algorithm>
#include <array>

namespace lk {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'L', 'K', 'L', 'I', 'S', 'T', 'E', 1};
constexpr std::size_t kChecksumSize = sizeof(std::uint64_t);
// Far above what any folder's listing holds: a bigger file is not one of ours.
constexpr std::size_t kMostListingBytes = std::size_t{1} << 28;
constexpr std::size_t kMostNameBytes = 255;
// A name's size and its bytes, "x.dat" the shortest.
constexpr std::size_t kLeastNameBytes = 2 + 5;

} // namespace

FolderListingFile::FolderListingFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder)
    : m_folder(cacheFolder), m_name(CacheFileFor(cacheFolder, dataFolder, ".listing"))
{}

std::optional<std::vector<std::string>> FolderListingFile::Read(const FileStamp& folderNow) const
{
    const std::optional<std::vector<std::uint8_t>> read =
        ReadRegularFile(m_name.path, kMostListingBytes, LinkRule::Refuse);
    if (!read || read->size() < kChecksumSize) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> stored(*read);
    const std::size_t checked = stored.size() - kChecksumSize;
    ByteReader reader(stored.first(checked));
    const auto magic = reader.Bytes(kMagic.size());
    const auto folderId = reader.Bytes(kCacheFolderIdSize);
    const auto stamp = reader.GetStamp();
    const auto count = reader.Get<std::uint32_t>();
    if (!magic || !folderId || !stamp || !count || !std::equal(magic->begin(), magic->end(), kMagic.begin()) ||
        !std::equal(folderId->begin(), folderId->end(), m_name.folderId.begin()) || *stamp != folderNow) {
        return std::nullopt;
    }
    // Only a listing of the folder as it is now is worth the digest of its names.
    ByteReader trailer(stored.subspan(checked));
    if (trailer.Get<std::uint64_t>() != DigestOf(stored.first(checked))) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    names.reserve(std::min<std::size_t>(*count, checked / kLeastNameBytes));
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto name = reader.Text();
        if (!name || name->empty() || name->size() > kMostNameBytes) {
            return std::nullopt;
        }
        names.emplace_back(*name);
    }
    if (!reader.AtEnd()) {
        return std::nullopt;
    }
    return names;
}

bool FolderListingFile::Write(const FileStamp& folder, std::span<const std::string> names) const
{
    if (!MakeCacheFolder(m_folder)) {
        return false;
    }
    std::vector<std::uint8_t> out;
    ByteWriter writer(out);
    writer.Bytes(kMagic);
    writer.Bytes(m_name.folderId);
    writer.Put(folder);
    writer.Put(static_cast<std::uint32_t>(names.size()));
    for (const std::string& name : names) {
        writer.Text(name);
    }
    writer.Put(static_cast<std::uint64_t>(DigestOf(out)));
    return ReplaceFileAtomically(m_name.path, out, Durability::Unflushed);
}

} // namespace lk
