#pragma once

#include "core/platform/FileStamp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lk {

// One file of the data folder as a load read it.
struct CachedFile
{
    std::string name;
    FileStamp stamp;
    // Whether the stamp was settled when the file was read: only then does the
    // same stamp later prove the same bytes.
    bool settled = false;
    std::vector<std::uint8_t> bytes;
};

// What the last load of a data folder read from each of its files, so that the
// next load reads again only the files whose stamps changed. The bytes are the
// files' own (scrambled or encrypted as the store keeps them): each load
// decodes them as it decodes what it reads, so its result is the same as if it
// had read every file. The bytes are wiped when they are let go.
class LoadCache
{
public:
    LoadCache() = default;
    // The cache of `files`, which need not be in any order; of two files of
    // one name, the later counts.
    explicit LoadCache(std::vector<CachedFile> files);
    ~LoadCache();
    LoadCache(LoadCache&& other) noexcept = default;
    LoadCache& operator=(LoadCache&& other) noexcept;
    LoadCache(const LoadCache&) = delete;
    LoadCache& operator=(const LoadCache&) = delete;

    // The cached file of that name, or null.
    [[nodiscard]] const CachedFile* Find(const std::string& name) const;
    // The cached file of that name when it was read under the settled `stamp`:
    // its bytes are then the file's bytes now. Null otherwise.
    [[nodiscard]] const CachedFile* Unchanged(const std::string& name, const FileStamp& stamp) const;
    // The same, to take the bytes from.
    [[nodiscard]] CachedFile* Unchanged(const std::string& name, const FileStamp& stamp);

    // Every cached file, in the data folder's listing order.
    const std::vector<CachedFile>& Files() const { return m_files; }
    bool Empty() const { return m_files.empty(); }

private:
    void Wipe() noexcept;

    std::vector<CachedFile> m_files;
};

} // namespace lk
