/*
 * Reads and writes a cache file laid out as mark, data-folder digest, body, then a 64-bit digest
 * of all the bytes before it. Read checks the size, the trailing digest, the mark and the folder
 * digest before it hands what remains to the caller's reader; Write builds the same layout in one
 * buffer and replaces the file whole.
 */
#include "core/cache/PlainCacheFile.h"

#include "core/cache/LoadCache.h"
#include "core/platform/PrivateFile.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace lk {
namespace {

constexpr std::size_t kChecksumSize = sizeof(std::uint64_t);

} // namespace

PlainCacheFile::PlainCacheFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder,
                               std::string_view extension, const Mark& mark)
    : m_folder(cacheFolder), m_name(CacheFileFor(cacheFolder, dataFolder, extension)), m_mark(mark)
{}

bool PlainCacheFile::Read(std::size_t maxBytes, const std::function<bool(ByteReader& body)>& readBody) const
{
    const std::optional<std::vector<std::uint8_t>> read = ReadRegularFile(m_name.path, maxBytes, LinkRule::Refuse);
    // Anything shorter than mark, folder digest and checksum cannot hold even an empty body.
    if (!read || read->size() < m_mark.size() + kCacheFolderIdSize + kChecksumSize) {
        return false;
    }
    const std::span<const std::uint8_t> stored(*read);
    // The checksum covers every byte except its own trailing eight.
    const std::size_t checked = stored.size() - kChecksumSize;
    ByteReader trailer(stored.subspan(checked));
    if (trailer.Get<std::uint64_t>() != DigestOf(stored.first(checked))) {
        return false;
    }
    ByteReader reader(stored.first(checked));
    const auto mark = reader.Bytes(m_mark.size());
    const auto folderId = reader.Bytes(kCacheFolderIdSize);
    if (!mark || !folderId || !std::equal(mark->begin(), mark->end(), m_mark.begin()) ||
        !std::equal(folderId->begin(), folderId->end(), m_name.folderId.begin())) {
        return false;
    }
    // A body the reader leaves partly unread counts as damaged.
    return readBody(reader) && reader.AtEnd();
}

bool PlainCacheFile::Write(std::size_t bodyBytes, const std::function<void(ByteWriter& body)>& writeBody) const
{
    if (!MakeCacheFolder(m_folder)) {
        return false;
    }
    // Starting the buffer with the mark makes the digest below cover mark, folder digest and body,
    // just as Read checks them.
    std::vector<std::uint8_t> out(m_mark.begin(), m_mark.end());
    out.reserve(m_mark.size() + kCacheFolderIdSize + bodyBytes + kChecksumSize);
    ByteWriter writer(out);
    writer.Bytes(m_name.folderId);
    writeBody(writer);
    writer.Put(DigestOf(out));
    // Left unflushed: a cache lost in a crash is simply made again.
    return ReplaceFileAtomically(m_name.path, out, Durability::Unflushed);
}

} // namespace lk
