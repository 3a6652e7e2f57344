/*
 * Builds cached files in the four ways a load meets them. Wipes owned bytes when they are replaced
 * or destroyed. Finds a file by name in listing order, starting from a hint.
 */
#include "core/cache/LoadCache.h"

#include "core/platform/DirectoryListing.h"
#include "core/platform/WipeMemory.h"

#include <algorithm>
#include <xxhash.h>

namespace lk {

std::uint64_t DigestOf(std::span<const std::uint8_t> bytes)
{
    return XXH3_64bits(bytes.data(), bytes.size());
}

WipedBytes::~WipedBytes()
{
    WipeMemory(m_bytes.data(), m_bytes.size());
}

WipedBytes& WipedBytes::operator=(WipedBytes&& other) noexcept
{
    if (this != &other) {
        // The old bytes are wiped before the other's bytes replace them.
        WipeMemory(m_bytes.data(), m_bytes.size());
        m_bytes = std::move(other.m_bytes);
        // Cleared so the moved-from object holds nothing for its destructor to wipe.
        other.m_bytes.clear();
    }
    return *this;
}

CachedFile CachedFile::Kept(std::string name, const FileStamp& stamp, std::vector<std::uint8_t> bytes)
{
    CachedFile file{std::move(name), stamp, true, {}, WipedBytes(std::move(bytes)), false, 0};
    // A vector's storage stays where it is when the vector is moved.
    file.bytes = file.own.Bytes();
    return file;
}

CachedFile CachedFile::Unstable(std::string name, const FileStamp& stamp, std::span<const std::uint8_t> bytes)
{
    return CachedFile{std::move(name), stamp, false, {}, {}, false, DigestOf(bytes)};
}

CachedFile CachedFile::Unread(std::string name, const FileStamp& stamp)
{
    return CachedFile{std::move(name), stamp, false, {}, {}, true, 0};
}

CachedFile CachedFile::Taken(CachedFile& cached)
{
    // own is moved, so its buffer, and the span pointing into it, stay valid in the new file.
    CachedFile file{cached.name,           cached.stamp,  cached.stable, cached.bytes,
                    std::move(cached.own), cached.unread, cached.digest};
    // The old entry stops viewing bytes it no longer owns.
    cached.bytes = {};
    return file;
}

LoadCache::LoadCache(std::vector<CachedFile> files, std::vector<std::shared_ptr<const WipedBytes>> stored)
    : m_files(std::move(files)), m_stored(std::move(stored))
{}

std::size_t LoadCache::IndexOf(const std::string& name, std::size_t hint) const
{
    const std::size_t place = PlaceInListing(m_files.size(), name, hint,
                                             [this](std::size_t i) -> const std::string& { return m_files[i].name; });
    // Any place at or past the end means the name was not found.
    return place < m_files.size() ? place : kNone;
}

CachedFile* LoadCache::Find(const std::string& name, std::size_t& next)
{
    const std::size_t index = IndexOf(name, next);
    if (index == kNone) {
        return nullptr;
    }
    // The next lookup in listing order begins just after this file.
    next = index + 1;
    return &m_files[index];
}

const CachedFile* LoadCache::Find(const std::string& name) const
{
    const std::size_t index = IndexOf(name, kNone);
    return index == kNone ? nullptr : &m_files[index];
}

} // namespace lk
