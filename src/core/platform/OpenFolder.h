#pragma once

#include "core/platform/FileDescriptor.h"
#include "core/platform/FileStamp.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lk {

// A folder held open while its files are listed and read. A refresh reads every
// file of the data folder: each name is looked up within the open folder rather
// than along the whole path again, and the bytes go into a buffer the caller
// keeps from file to file.
class OpenFolder
{
public:
    explicit OpenFolder(const std::filesystem::path& folder);

    // Whether the folder could be opened; a folder that cannot lists nothing.
    bool IsOpen() const;

    // As ListDatFiles lists the folder: the regular files ending in ".dat", in
    // the listing order.
    // With `dotNames`, also the names of the other entries that begin with a
    // full stop, as ListDatFilesAt gives them.
    std::vector<std::string> DatFiles(std::vector<std::string>* dotNames = nullptr) const;

    // Reads the file `name` (a name DatFiles gave) into `bytes`, replacing what
    // they held. False, with nothing read, unless it is a regular file of that
    // very name (a link is refused) of at most `maxBytes` bytes. The listing has
    // looked at the entry already; what the open finds is looked at again, and
    // the open never waits (a FIFO put in its place meanwhile is turned away).
    // With `stamp`, also the stamp of the file as it was opened.
    bool ReadRegularFile(const std::string& name, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                         FileStamp* stamp = nullptr) const;
    // The stamp of the regular file `name` (a link is refused), or nothing.
    std::optional<FileStamp> StampOf(const std::string& name) const;
    // The stamp of the folder itself, as it is open here; nothing when it is not.
    std::optional<FileStamp> Stamp() const;

private:
    FileDescriptor folder_;
};

} // namespace lk
