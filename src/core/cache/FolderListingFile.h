#pragma once

#include "core/cache/PlainCacheFile.h"
#include "core/platform/FileStamp.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lk {

// The file that keeps the last listing of one data folder's account files
// with the folder's stamp at that listing, beside its account index. A name is
// added, removed or renamed in a folder only by changing the folder's times,
// so while the folder's stamp is still that one, and was stable when kept
// (see FileStamp), its account files are those names: the folder need not be
// listed again. Whether each file changed is the index's matter, not this one's.
// A listing that is damaged or of another folder is not taken.
class FolderListingFile
{
public:
    FolderListingFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder);

    // The names kept for a folder whose stamp is `folderNow`: nothing unless
    // that is the stamp they were kept with.
    [[nodiscard]] std::optional<std::vector<std::string>> Read(const FileStamp& folderNow) const;
    // Keeps `names` as the listing of the folder at `folder`, a stable stamp
    // taken before the listing. False when it could not be written, which loses
    // nothing: the next command lists the folder.
    bool Write(const FileStamp& folder, std::span<const std::string> names) const;

    const std::filesystem::path& Path() const { return m_file.Path(); }

private:
    PlainCacheFile m_file;
};

} // namespace lk
