#pragma once

#include "core/cache/ByteCoding.h"
#include "core/cache/CacheFileName.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace lk {

// The form the plain stored caches of a data folder share (the account index,
// the folder's listing): a mark of which cache it is and of its form, the
// digest of the data folder it is of, its body, and a digest of all of that.
// One that is damaged, cut short, another cache's or another folder's is not
// taken. Owner-only, in the folder of caches, written whole or not at all.
class PlainCacheFile
{
public:
    using Mark = std::array<std::uint8_t, 8>;

    PlainCacheFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder,
                   std::string_view extension, const Mark& mark);

    // Hands the stored body to `readBody`, which reads it and says whether it
    // is one; true when it was and nothing was left unread. False, without a
    // call, for a file of more than `maxBytes` bytes or one not to be taken.
    bool Read(std::size_t maxBytes, const std::function<bool(ByteReader& body)>& readBody) const;
    // Keeps the body that `writeBody` writes (about `bodyBytes` long). False
    // when it could not be written, which loses nothing: a cache is made again.
    bool Write(std::size_t bodyBytes, const std::function<void(ByteWriter& body)>& writeBody) const;

    const std::filesystem::path& Path() const { return m_name.path; }

private:
    std::filesystem::path m_folder;
    // The file's path and the digest of the data folder it is of.
    CacheFileName m_name;
    Mark m_mark;
};

} // namespace lk
