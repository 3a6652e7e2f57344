#include "core/platform/DirectoryListing.h"

#include "core/platform/TextConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lk {

namespace {

bool EndsWithDat(std::string_view name)
{
    constexpr std::string_view kExtension = ".dat";
    return name.size() >= kExtension.size() &&
           EqualsIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}

// The names of a folder's entries that end in ".dat" and are regular files.
// Straight from the folder's entries: the entry type comes with the name, so
// only links and file systems that do not say need a look at the file itself.
// Every refresh lists the data folder, which may hold tens of thousands of files.
std::vector<std::string> DatFilesIn(DIR* directory, std::vector<std::string>* dotNames = nullptr)
{
    std::vector<std::string> names;
    if (directory == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (!EndsWithDat(name)) {
            if (dotNames != nullptr && name.starts_with('.') && name != "." && name != "..") {
                dotNames->emplace_back(name);
            }
            continue;
        }
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info
            {};
            regular = ::fstatat(::dirfd(directory), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (regular) {
            names.emplace_back(name);
        }
    }
    ::closedir(directory);
    return names;
}

} // namespace

std::vector<std::string> ListDatFiles(const std::filesystem::path& folder)
{
    std::vector<std::string> names = DatFilesIn(::opendir(folder.c_str()));
    SortInListingOrder(names);
    return names;
}

std::vector<std::string> ListDatFilesAt(int folder, std::vector<std::string>* dotNames)
{
    // The listing reads through a descriptor of its own: closing it leaves the
    // caller's open.
    const int listed = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listed < 0) {
        return {};
    }
    DIR* directory = ::fdopendir(listed);
    if (directory == nullptr) {
        ::close(listed);
        return {};
    }
    // A duplicate shares its position with the caller's descriptor: start at the top.
    ::rewinddir(directory);
    std::vector<std::string> names = DatFilesIn(directory, dotNames);
    SortInListingOrder(names);
    return names;
}

} // namespace lk
