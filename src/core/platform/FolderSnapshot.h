#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lk {

// What the account files of a folder look like at one moment: the regular
// files ending in ".dat", each with its identity, size and times. A window
// takes one before it reads the folder and later asks whether the folder still
// matches it: a change seen by the file system's notices then leads to a new
// read only when some file really differs from what was read, so the window's
// own saves, already read back, cost nothing more.
//
// A file changed in place twice within the file system's time granularity keeps
// its times and size; as git does with its index, a file whose change is too
// recent to be told apart that way is remembered by a digest of its bytes too.
class FolderSnapshot
{
public:
    // How recent a change must be for its times not to be trusted alone: file
    // systems count time in steps of up to two seconds.
    static constexpr std::chrono::seconds kTimeGranularity{2};

    // An empty snapshot, which a folder with account files does not match.
    FolderSnapshot() = default;

    // The folder's account files now; a folder that cannot be opened has none.
    static FolderSnapshot Take(const std::filesystem::path& folder);

    // Whether the folder's account files are still those of the snapshot, each
    // unchanged.
    [[nodiscard]] bool Matches(const std::filesystem::path& folder) const;
    // The same, told by `later`, a snapshot of the folder taken since: a window
    // that finds the folder changed then reads it with that one as its new
    // snapshot rather than taking another.
    [[nodiscard]] bool Matches(const FolderSnapshot& later, const std::filesystem::path& folder) const;

    // The names of the account files, in the listing order.
    std::vector<std::string> Names() const;

private:
    struct Entry
    {
        std::string name;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        // A digest of the bytes, for a file changed too recently to be known
        // by its times.
        std::optional<std::size_t> digest;

        bool SameFileAs(const Entry& other) const;
    };

    static std::vector<Entry> ReadEntries(const std::filesystem::path& folder);

    std::vector<Entry> m_entries;
};

} // namespace lk
