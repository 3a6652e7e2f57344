#include "core/cache/LoadCache.h"

#include "core/platform/DirectoryListing.h"
#include "core/platform/WipeMemory.h"

#include <algorithm>
#include <utility>

namespace lk {
namespace {

// The data folder's listing order: a load makes its cache in that order, so
// that nothing is sorted.
bool NameLess(const CachedFile& file, const std::string& name)
{
    return ListingOrderLess(file.name, name);
}

bool FileLess(const CachedFile& a, const CachedFile& b)
{
    return ListingOrderLess(a.name, b.name);
}

} // namespace

LoadCache::LoadCache(std::vector<CachedFile> files) : m_files(std::move(files))
{
    // A stable sort keeps files of one name in their order; the last of them stays.
    if (!std::is_sorted(m_files.begin(), m_files.end(), FileLess)) {
        std::stable_sort(m_files.begin(), m_files.end(), FileLess);
    }
    const auto sameName = [](const CachedFile& a, const CachedFile& b) { return a.name == b.name; };
    if (std::adjacent_find(m_files.begin(), m_files.end(), sameName) == m_files.end()) {
        return;
    }
    std::vector<CachedFile> unique;
    unique.reserve(m_files.size());
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (std::next(it) == m_files.end() || !sameName(*it, *std::next(it))) {
            unique.push_back(std::move(*it));
        } else {
            WipeMemory(it->bytes.data(), it->bytes.size());
        }
    }
    m_files = std::move(unique);
}

LoadCache::~LoadCache()
{
    Wipe();
}

LoadCache& LoadCache::operator=(LoadCache&& other) noexcept
{
    if (this != &other) {
        Wipe();
        m_files = std::move(other.m_files);
        other.m_files.clear();
    }
    return *this;
}

void LoadCache::Wipe() noexcept
{
    for (CachedFile& file : m_files) {
        WipeMemory(file.bytes.data(), file.bytes.size());
    }
}

const CachedFile* LoadCache::Find(const std::string& name) const
{
    const auto it = std::lower_bound(m_files.begin(), m_files.end(), name, NameLess);
    return it != m_files.end() && it->name == name ? &*it : nullptr;
}

const CachedFile* LoadCache::Unchanged(const std::string& name, const FileStamp& stamp) const
{
    const CachedFile* file = Find(name);
    return file != nullptr && file->settled && file->stamp == stamp ? file : nullptr;
}

CachedFile* LoadCache::Unchanged(const std::string& name, const FileStamp& stamp)
{
    return const_cast<CachedFile*>(std::as_const(*this).Unchanged(name, stamp));
}

} // namespace lk
