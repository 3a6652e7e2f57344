#pragma once

#include "core/cache/AccountIndex.h"
#include "core/cache/PlainCacheFile.h"

#include <filesystem>

namespace lk {

// The file that keeps the account index of one data folder between runs,
// beside its load cache and named alike, owner-only. Only a store without
// protection keeps one: the index holds the accounts' names and addresses in
// plain text. An index that is damaged or of another folder is not taken.
class AccountIndexFile
{
public:
    AccountIndexFile(const std::filesystem::path& cacheFolder, const std::filesystem::path& dataFolder);

    // The index as stored: empty when there is none that may be taken.
    [[nodiscard]] AccountIndex Read() const;
    // Keeps `index`. False when it could not be written, which loses nothing:
    // the next command reads every file.
    bool Write(const AccountIndex& index) const;

    const std::filesystem::path& Path() const { return m_file.Path(); }

private:
    PlainCacheFile m_file;
};

} // namespace lk
