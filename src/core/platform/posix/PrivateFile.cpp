#include "core/platform/PrivateFile.h"

#include "core/platform/BoundedRead.h"
#include "core/platform/FileDescriptor.h"
#include "core/platform/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace lk {

namespace {

// Temporary files start with a full stop and do not end in ".dat", so no
// listing of account files ever takes one for an account. The six characters
// after the prefix are the ones mkstemp puts in place of its "XXXXXX".
constexpr std::string_view kTemporaryPrefix = ".ledgerkeeper-save-";
constexpr std::size_t kTemporaryUniquePart = 6;

bool IsTemporaryFileName(std::string_view name)
{
    if (name.size() != kTemporaryPrefix.size() + kTemporaryUniquePart || name.rfind(kTemporaryPrefix, 0) != 0) {
        return false;
    }
    for (const char c : name.substr(kTemporaryPrefix.size())) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// Keeps errno as the failed step left it while the step's leftovers are removed.
class ErrnoKeeper
{
public:
    ErrnoKeeper() : m_errno(errno) {}
    ~ErrnoKeeper() { errno = m_errno; }
    ErrnoKeeper(const ErrnoKeeper&) = delete;
    ErrnoKeeper& operator=(const ErrnoKeeper&) = delete;

private:
    int m_errno;
};

std::error_code LastSystemError()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Whether a temporary file is flushed to the disk on its own, or with the
// others of a batch.
enum class Flush
{
    Now,
    WithTheBatch,
};

// Writes `bytes` to a new temporary file beside `target`, flushed to the disk
// unless the batch flushes it. Returns its path, or nothing (and no file) when
// any step failed.
std::optional<std::filesystem::path> WriteTemporaryFile(const std::filesystem::path& target,
                                                        std::span<const std::uint8_t> bytes, Flush flush = Flush::Now)
{
    std::string pattern = (target.parent_path() / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd.valid()) {
        return std::nullopt;
    }
    const bool written = ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), bytes) &&
                         (flush == Flush::WithTheBatch || ::fsync(fd.get()) == 0) && fd.Close();
    if (!written) {
        const ErrnoKeeper keep;
        ::unlink(pattern.c_str());
        return std::nullopt;
    }
    return std::filesystem::path(pattern);
}

// Makes a new name in the folder durable.
void FlushFolder(const std::filesystem::path& folder)
{
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

// Gives `temporary` the name `target` only when that name is free. A hard link
// is the one way that works on every local file system; where links are not
// supported, a rename that refuses to replace does the same.
CreateOutcome LinkIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return CreateOutcome::Created;
    }
    const int linkError = errno;
    if (linkError == EEXIST) {
        ::unlink(temporary.c_str());
        return CreateOutcome::NameTaken;
    }
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == EMLINK) {
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            return CreateOutcome::Created;
        }
        const int renameError = errno;
        ::unlink(temporary.c_str());
        errno = renameError;
        return renameError == EEXIST ? CreateOutcome::NameTaken : CreateOutcome::Failed;
    }
    ::unlink(temporary.c_str());
    errno = linkError;
    return CreateOutcome::Failed;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& file)
{
    return ReadRegularFile(file, std::numeric_limits<std::ptrdiff_t>::max() / 2, LinkRule::Follow);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                                                         LinkRule links)
{
    // Looked at before it is opened: a FIFO, a device or a folder is never opened
    // at all, and a file too large is never read.
    struct stat before
    {};
    const int looked = links == LinkRule::Follow ? ::stat(file.c_str(), &before) : ::lstat(file.c_str(), &before);
    if (looked != 0 || !S_ISREG(before.st_mode) || static_cast<std::uintmax_t>(before.st_size) > maxBytes) {
        return std::nullopt;
    }
    // The name may stand for something else by now: the open must not wait for a
    // FIFO's writer, and what it opened is looked at again.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == LinkRule::Refuse ? O_NOFOLLOW : 0);
    const FileDescriptor fd(::open(file.c_str(), flags));
    if (!fd.valid()) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!ReadOpenRegularFile(fd.get(), maxBytes, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

WriteResult ReplaceFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                                  Durability durability)
{
    const bool flushed = durability == Durability::Flushed;
    const std::optional<std::filesystem::path> temporary =
        WriteTemporaryFile(target, bytes, flushed ? Flush::Now : Flush::WithTheBatch);
    if (!temporary) {
        return {LastSystemError()};
    }
    if (::rename(temporary->c_str(), target.c_str()) != 0) {
        const WriteResult failed{LastSystemError()};
        ::unlink(temporary->c_str());
        return failed;
    }
    if (flushed) {
        FlushFolder(target.parent_path());
    }
    return {};
}

CreateOutcome CreateFileExclusively(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    const std::optional<std::filesystem::path> temporary = WriteTemporaryFile(target, bytes);
    if (!temporary) {
        return CreateOutcome::Failed;
    }
    const CreateOutcome outcome = LinkIntoPlace(*temporary, target);
    if (outcome == CreateOutcome::Created) {
        FlushFolder(target.parent_path());
    }
    return outcome;
}

std::vector<CreateOutcome> WriteFilesTogether(const std::filesystem::path& folder, std::span<const BatchedFile> files)
{
    std::vector<CreateOutcome> outcomes(files.size(), CreateOutcome::Failed);
    std::vector<std::optional<std::filesystem::path>> temporaries;
    temporaries.reserve(files.size());
    for (const BatchedFile& file : files) {
        temporaries.push_back(WriteTemporaryFile(file.target, file.bytes, Flush::WithTheBatch));
    }
    // One flush of the file system for every temporary file: nothing is given
    // its name before all of them are on the disk.
    const FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool flushed = folderFd.valid() && ::syncfs(folderFd.get()) == 0;
    bool placedAny = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!temporaries[i]) {
            continue;
        }
        const std::filesystem::path& temporary = *temporaries[i];
        if (!flushed) {
            ::unlink(temporary.c_str());
        } else if (files[i].replace) {
            if (::rename(temporary.c_str(), files[i].target.c_str()) == 0) {
                outcomes[i] = CreateOutcome::Created;
            } else {
                ::unlink(temporary.c_str());
            }
        } else {
            outcomes[i] = LinkIntoPlace(temporary, files[i].target);
        }
        placedAny = placedAny || outcomes[i] == CreateOutcome::Created;
    }
    if (placedAny) {
        FlushFolder(folder);
    }
    return outcomes;
}

bool RemoveStaleTemporaryFilesAmong(const std::filesystem::path& folder, std::span<const std::string> names,
                                    std::chrono::seconds age)
{
    const auto now = std::filesystem::file_time_type::clock::now();
    bool temporaries = false;
    for (const std::string& name : names) {
        if (!IsTemporaryFileName(name)) {
            continue;
        }
        temporaries = true;
        // Anything else, a hidden account file whose name begins the same way
        // included, is not ours to remove.
        const std::filesystem::path file = folder / name;
        std::error_code fileError;
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, fileError))) {
            continue;
        }
        const auto written = std::filesystem::last_write_time(file, fileError);
        if (!fileError && now - written > age) {
            std::filesystem::remove(file, fileError);
        }
    }
    return temporaries;
}

void RemoveStaleTemporaryFiles(const std::filesystem::path& folder, std::chrono::seconds age)
{
    // The data folder may hold tens of thousands of account files: the names are
    // looked at straight from the folder's entries, and only a temporary file's
    // name leads any further.
    std::vector<std::string> temporaries;
    if (DIR* directory = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(directory)) {
            if (IsTemporaryFileName(entry->d_name)) {
                temporaries.emplace_back(entry->d_name);
            }
        }
        ::closedir(directory);
    }
    RemoveStaleTemporaryFilesAmong(folder, temporaries, age);
}

FileResult RemoveRegularFile(const std::filesystem::path& file)
{
    // What stands in a regular file's place is not for this program to remove.
    const auto notRegular = [&file](bool isFolder) {
        return FileResultOf(
            FileAction::Remove, file,
            std::make_error_code(isFolder ? std::errc::is_a_directory : std::errc::operation_not_permitted));
    };
    struct stat info
    {};
    if (::lstat(file.c_str(), &info) != 0) {
        return FileResultOf(FileAction::Remove, file,
                            errno == ENOENT ? std::error_code() : std::error_code(errno, std::generic_category()));
    }
    if (!S_ISREG(info.st_mode)) {
        return notRegular(S_ISDIR(info.st_mode));
    }
    // unlink never removes a folder, should one have taken the name meanwhile.
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) {
        return {};
    }
    return FileResultOf(FileAction::Remove, file, std::error_code(errno, std::generic_category()));
}

bool WritePrivateFile(const std::filesystem::path& file, std::span<const std::uint8_t> bytes)
{
    // Without a reader a FIFO refuses the open rather than keeping it waiting.
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    if (!fd.valid()) {
        return false;
    }
    return ::fchmod(fd.get(), 0600) == 0 && WriteAll(fd.get(), bytes) && fd.Close();
}

} // namespace lk
