/*
 * Holds one folder open by descriptor and does every listing, read and stamp relative to that
 * descriptor, so a later rename of the folder's path does not change which folder is used. When
 * the open failed, every call returns an empty list, false or nothing instead of touching the file
 * system.
 */
#include "core/platform/OpenFolder.h"

#include "core/platform/BoundedRead.h"
#include "core/platform/DirectoryListing.h"
#include "core/platform/posix/StatStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lk {

// O_DIRECTORY makes the open fail unless the path is a folder, leaving folder_ invalid; O_NONBLOCK
// keeps the open from waiting.
OpenFolder::OpenFolder(const std::filesystem::path& folder)
    : folder_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK))
{}

bool OpenFolder::IsOpen() const
{
    return folder_.valid();
}

std::vector<std::string> OpenFolder::DatFiles(std::vector<std::string>* dotNames) const
{
    return IsOpen() ? ListDatFilesAt(folder_.get(), dotNames) : std::vector<std::string>{};
}

bool OpenFolder::ReadRegularFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                                 FileStamp* stamp) const
{
    // Cleared first, so a failed read never leaves earlier contents in `bytes`.
    bytes.clear();
    if (!IsOpen()) {
        return false;
    }
    // O_NOFOLLOW refuses a symbolic link at `name`, and O_NONBLOCK keeps a FIFO from blocking the
    // open.
    const FileDescriptor fd(
        ::openat(folder_.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd.valid()) {
        return false;
    }
    return ReadOpenRegularFile(fd.get(), maxBytes, bytes, stamp);
}

std::optional<FileStamp> OpenFolder::StampOf(const std::string& name) const
{
    return IsOpen() ? RegularFileStampAt(folder_.get(), name) : std::nullopt;
}

std::optional<FileStamp> OpenFolder::Stamp() const
{
    struct stat info
    {};
    if (!IsOpen() || ::fstat(folder_.get(), &info) != 0) {
        return std::nullopt;
    }
    // Qualified so that it calls the free function from StatStamp.h, not the member StampOf(name).
    return lk::StampOf(info);
}

} // namespace lk
