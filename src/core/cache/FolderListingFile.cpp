/*
 * Stores a data folder's stamp, a name count and each name as sized text, through a PlainCacheFile
 * with the ".listing" extension. Read gives the names back only when the stored stamp equals
 * folderNow and every name is present, non-empty and at most 255 bytes.
 */
#include "core/cache/FolderListingFile.h"

#include <algorithm>

namespace lk {
namespace {

constexpr PlainCacheFile::Mark kMark{'L', 'K', 'L', 'I', 'S', 'T', 'E', 1};
// Far above what any folder's listing holds: a bigger file is not one of ours.
constexpr std::size_t kMostListingBytes = std::size_t{1} << 28;
constexpr std::size_t kMostNameBytes = 255;
// A name's size and its bytes, "x.dat" the shortest; and about what one takes.
constexpr std::size_t kLeastNameBytes = 2 + 5;
constexpr std::size_t kTypicalNameBytes = 2 + 16;

} // namespace

FolderListingFile::FolderListingFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder)
    : m_file(cacheFolder, dataFolder, ".listing", kMark)
{}

std::optional<std::vector<std::string>> FolderListingFile::Read(const FileStamp& folderNow) const
{
    std::vector<std::string> names;
    const auto readBody = [&](ByteReader& reader) {
        const auto stamp = reader.GetStamp();
        const auto count = reader.Get<std::uint32_t>();
        // Any change to the folder's stamp since Write refuses the listing.
        if (!stamp || !count || *stamp != folderNow) {
            return false;
        }
        // A damaged count cannot reserve more than the remaining bytes can hold: 700 bytes left
        // reserve at most 100 names.
        names.reserve(std::min<std::size_t>(*count, reader.Remaining() / kLeastNameBytes));
        for (std::uint32_t i = 0; i < *count; ++i) {
            const auto name = reader.Text();
            if (!name || name->empty() || name->size() > kMostNameBytes) {
                return false;
            }
            names.emplace_back(*name);
        }
        return true;
    };
    // A failed read returns nothing, not the names gathered so far.
    if (!m_file.Read(kMostListingBytes, readBody)) {
        return std::nullopt;
    }
    return names;
}

bool FolderListingFile::Write(const FileStamp& folder, std::span<const std::string> names) const
{
    // The hint is 18 bytes per name, so 50 names give 900.
    return m_file.Write(names.size() * kTypicalNameBytes, [&](ByteWriter& writer) {
        writer.Put(folder);
        writer.Put(static_cast<std::uint32_t>(names.size()));
        for (const std::string& name : names) {
            writer.Text(name);
        }
    });
}

} // namespace lk
