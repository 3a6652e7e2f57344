#pragma once

#include "core/platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

// Bytes that are wiped when they go: a cache holds account files.
class WipedBytes
{
public:
    WipedBytes() = default;
    explicit WipedBytes(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    ~WipedBytes();
    WipedBytes(WipedBytes&& other) noexcept : m_bytes(std::move(other.m_bytes)) { other.m_bytes.clear(); }
    WipedBytes& operator=(WipedBytes&& other) noexcept;
    WipedBytes(const WipedBytes&) = delete;
    WipedBytes& operator=(const WipedBytes&) = delete;

    std::vector<std::uint8_t>& Bytes() { return m_bytes; }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// One file of the data folder as a load read it.
struct CachedFile
{
    std::string name;
    FileStamp stamp;
    // Whether the stamp was stable when the file was read: only then does the
    // same stamp later prove the same bytes.
    bool stable = false;
    // The file's bytes: `own` when it was read by this run, else a slice of
    // the stored cache they came with, which the cache keeps.
    std::span<const std::uint8_t> bytes;
    WipedBytes own;
    // A file a load listed but did not read (a link, a file too large to be an
    // account file): its stamp, if any, tells when it changes.
    bool unread = false;
    // For a file read while its stamp was not stable, which no load takes from
    // the cache: a digest of its bytes instead of the bytes, to tell whether a
    // second write within the clock's step changed them.
    std::uint64_t digest = 0;

    // A file read now under a stable stamp, holding its own bytes.
    static CachedFile Kept(std::string name, const FileStamp& stamp, std::vector<std::uint8_t> bytes);
    // A file read now under a stamp too recent to be trusted: only a digest of its bytes.
    static CachedFile Unstable(std::string name, const FileStamp& stamp, std::span<const std::uint8_t> bytes);
    // A file listed but not read.
    static CachedFile Unread(std::string name, const FileStamp& stamp);
    // The same file as `cached`, its bytes still where they were.
    static CachedFile Taken(CachedFile& cached);
};

// The digest of a file's bytes that tells a second write, and of a kept
// cache that tells one damaged: the same on every machine and every run.
std::uint64_t DigestOf(std::span<const std::uint8_t> bytes);

// What the last load of a data folder read from each of its files, so that the
// next load reads again only the files whose stamps changed. The bytes are the
// files' own (scrambled or encrypted as the store keeps them): each load
// decodes them as it decodes what it reads, so its result is the same as if it
// had read every file.
class LoadCache
{
public:
    LoadCache() = default;
    // The cache of `files`, in the data folder's listing order (files out of
    // that order are found less often, never wrongly); `stored` holds the bytes
    // of those that do not hold their own.
    LoadCache(std::vector<CachedFile> files, std::vector<std::shared_ptr<const WipedBytes>> stored);

    // The cached file of that name, or null. Lookups are quickest in listing
    // order: each starts where `next` says the last one ended.
    [[nodiscard]] CachedFile* Find(const std::string& name, std::size_t& next);
    [[nodiscard]] const CachedFile* Find(const std::string& name) const;
    // Whether `file` was read under the stable `stamp`: its bytes are then the
    // file's bytes now.
    [[nodiscard]] static bool Unchanged(const CachedFile& file, const FileStamp& stamp)
    {
        return file.stable && file.stamp == stamp;
    }

    const std::vector<CachedFile>& Files() const { return m_files; }
    std::vector<CachedFile>& Files() { return m_files; }
    bool Empty() const { return m_files.empty(); }
    // After the files' bytes were moved into `stored`: it is all the cache keeps.
    void HoldOnly(std::shared_ptr<const WipedBytes> stored) { m_stored = {std::move(stored)}; }
    // What holds the bytes of the files that do not hold their own; a cache
    // made from this one's files keeps them too.
    const std::vector<std::shared_ptr<const WipedBytes>>& Stored() const { return m_stored; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The place of the file of that name, looked for first at `hint`; or kNone.
    std::size_t IndexOf(const std::string& name, std::size_t hint) const;

    std::vector<CachedFile> m_files;
    std::vector<std::shared_ptr<const WipedBytes>> m_stored;
};

} // namespace lk
