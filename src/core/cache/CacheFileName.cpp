#include "core/cache/CacheFileName.h"

#include "core/platform/Folders.h"
#include "core/protect/Sodium.h"

#include <sodium.h>
#include <string>

namespace lk {
namespace {

// The file's name shows half the digest: enough to keep the folders' caches apart.
constexpr std::size_t kNamedBytes = 16;

} // namespace

CacheFileName CacheFileFor(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder,
                           std::string_view extension)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(dataFolder, error).lexically_normal();
    if (!absolute.empty() && !absolute.has_filename()) {
        absolute = absolute.parent_path();
    }
    const std::string path = absolute.string();
    CacheFileName name;
    name.folderId.resize(kCacheFolderIdSize);
    static_cast<void>(SodiumReady());
    crypto_generichash(name.folderId.data(), name.folderId.size(), reinterpret_cast<const std::uint8_t*>(path.data()),
                       path.size(), nullptr, 0);
    std::string hex(kNamedBytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), name.folderId.data(), kNamedBytes);
    hex.pop_back();
    name.path = cacheFolder / (hex + std::string(extension));
    return name;
}

bool MakeCacheFolder(const std::filesystem::path& cacheFolder)
{
    // The user's cache folder is shared by programs; ours within it is private.
    std::error_code error;
    std::filesystem::create_directories(cacheFolder.parent_path().parent_path(), error);
    return CreatePrivateFolder(cacheFolder.parent_path()) && CreatePrivateFolder(cacheFolder);
}

} // namespace lk
