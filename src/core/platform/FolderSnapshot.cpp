/*
 * Records and compares the ".dat" files of a folder. Take lists each file's name, device, inode,
 * size and times, then digests the bytes of those whose times fall within kTimeGranularity of the
 * moment the look began. Matches pairs the entries of two snapshots by index. The folder matches
 * when the count is the same, each pair is the same file, and each digested file still has the
 * same digest. Each of Take and the two-argument Matches opens the folder once, so that files are
 * looked up by name inside it.
 */
#include "core/platform/FolderSnapshot.h"

#include "core/platform/DirectoryListing.h"
#include "core/platform/OpenFolder.h"

#include <string_view>
#include <system_error>

#ifndef _WIN32
#include "core/platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace lk {
namespace {

// Account files are far smaller; a larger file is told apart by its size and
// times alone, as no load reads it anyway.
constexpr std::size_t kMostDigestedBytes = std::size_t{64} * 1024;

// Reads through the open folder, which refuses links and non-regular files. Any failure, such as a
// file that is gone or larger than kMostDigestedBytes, gives nothing, and Matches then counts the
// file as different. std::hash only promises equal values within one run, so digests are compared
// only inside one process.
std::optional<std::size_t> DigestOf(const OpenFolder& folder, const std::string& name)
{
    std::vector<std::uint8_t> bytes;
    if (!folder.ReadRegularFile(name, kMostDigestedBytes, bytes)) {
        return std::nullopt;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::hash<std::string_view>{}(text);
}

// Uses the same scale as the st_mtim and st_ctim values below, so the two can be compared
// directly.
std::int64_t NanosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Leaves out the digest; Matches checks it separately, and only when the earlier entry has one.
bool FolderSnapshot::Entry::SameFileAs(const Entry& other) const
{
    return name == other.name && device == other.device && inode == other.inode && size == other.size &&
           modified == other.modified && changed == other.changed;
}

#ifndef _WIN32
std::vector<FolderSnapshot::Entry> FolderSnapshot::ReadEntries(const std::filesystem::path& folder)
{
    std::vector<Entry> entries;
    // O_NONBLOCK keeps the open from waiting, and O_DIRECTORY makes anything but a folder fail. A
    // failed open gives an empty list.
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return entries;
    }
    // Matches pairs entries by position, so this order must be the same from one listing to the
    // next.
    const std::vector<std::string> names = ListDatFilesAt(fd.get());
    entries.reserve(names.size());
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    for (const std::string& name : names) {
        struct stat info
        {};
        Entry entry;
        entry.name = name;
        // A file gone since the listing stays in with no identity: the next
        // look finds it gone or different.
        if (::fstatat(fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
            entry.device = static_cast<std::uint64_t>(info.st_dev);
            entry.inode = static_cast<std::uint64_t>(info.st_ino);
            entry.size = static_cast<std::uint64_t>(info.st_size);
            // For example, tv_sec 5 and tv_nsec 250 give 5'000'000'250.
            entry.modified = info.st_mtim.tv_sec * kNanosecondsPerSecond + info.st_mtim.tv_nsec;
            entry.changed = info.st_ctim.tv_sec * kNanosecondsPerSecond + info.st_ctim.tv_nsec;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
#else
// Records no device or inode here, only the name, size and last write time.
std::vector<FolderSnapshot::Entry> FolderSnapshot::ReadEntries(const std::filesystem::path& folder)
{
    std::vector<Entry> entries;
    for (const std::string& name : ListDatFiles(folder)) {
        Entry entry;
        entry.name = name;
        std::error_code error;
        entry.size = std::filesystem::file_size(folder / name, error);
        const auto written = std::filesystem::last_write_time(folder / name, error);
        if (!error) {
            entry.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
            // No change time is read on this platform, so the write time stands in for both tests.
            entry.changed = entry.modified;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
#endif

// For example, starting at 100 s gives recentFrom = 98 s. A file modified at 98.5 s is digested;
// one last touched at 97 s is known by its times alone.
FolderSnapshot FolderSnapshot::Take(const std::filesystem::path& folder)
{
    // The moment is taken before the files are looked at: a file changed after it
    // counts as recent whatever its times say.
    const std::int64_t recentFrom =
        NanosecondsNow() - std::chrono::duration_cast<std::chrono::nanoseconds>(kTimeGranularity).count();
    FolderSnapshot snapshot;
    snapshot.m_entries = ReadEntries(folder);
    // Opens the folder a second time, after the listing, only for the digests.
    const OpenFolder open(folder);
    for (Entry& entry : snapshot.m_entries) {
        // A file that vanished after the listing keeps times of zero, so it is never digested.
        if (entry.changed >= recentFrom || entry.modified >= recentFrom) {
            entry.digest = DigestOf(open, entry.name);
        }
    }
    return snapshot;
}

bool FolderSnapshot::Matches(const std::filesystem::path& folder) const
{
    // Builds a fresh listing with no digests. The two-argument form then reads bytes only for the
    // files that were digested when the snapshot was taken.
    FolderSnapshot now;
    now.m_entries = ReadEntries(folder);
    return Matches(now, folder);
}

bool FolderSnapshot::Matches(const FolderSnapshot& later, const std::filesystem::path& folder) const
{
    // A file added or removed changes the count; a rename keeps the count but fails on the name.
    if (later.m_entries.size() != m_entries.size()) {
        return false;
    }
    const OpenFolder open(folder);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& then = m_entries[i];
        const Entry& now = later.m_entries[i];
        if (!then.SameFileAs(now)) {
            return false;
        }
        // The same times may hide a second write: the bytes tell.
        if (then.digest && (now.digest ? now.digest : DigestOf(open, then.name)) != then.digest) {
            return false;
        }
    }
    return true;
}

// Copies the names in the order they were stored, which is the listing order.
std::vector<std::string> FolderSnapshot::Names() const
{
    std::vector<std::string> names;
    names.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        names.push_back(entry.name);
    }
    return names;
}

} // namespace lk
