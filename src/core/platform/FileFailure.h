#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace lk {

// What was being done to a file or a folder when it failed.
enum class FileAction
{
    Read,
    Write,
    Remove,
    CreateFolder,
};

// A file or folder operation that failed: what was done, to which path, and the
// system's reason (or the store's, for a write the store refused).
struct FileFailure
{
    FileAction action = FileAction::Write;
    std::filesystem::path path;
    std::error_code cause;
};

// The one way a failure is put into words, for a message box or a tool's error
// line: "Could not write /home/u/.local/share/ledgerkeeper/Bank.dat: No space
// left on device". The words are 8-bit text in the system's locale.
std::string DescribeFileFailure(const FileFailure& failure);

// How an operation on a file ended: done, or the failure. It reads as true when
// it was done, so that a caller that only asks whether reads as before.
struct FileResult
{
    std::optional<FileFailure> failure;

    // NOLINTNEXTLINE(google-explicit-constructor): the result reads as a truth value
    operator bool() const { return !failure; }
};

// A result that failed with `cause`, or one that was done when `cause` is none.
FileResult FileResultOf(FileAction action, const std::filesystem::path& path, std::error_code cause);

} // namespace lk
