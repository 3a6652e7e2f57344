/*
 * Builds the list of named ways a test can alter the data folder after a load, each a function of
 * the folder's path, with most aimed at "target.dat". PutAccountFile and RewriteInPlace write
 * account files through WriteAccountFile for the store's user. RewriteInPlace and the rename case
 * also copy the old modification time back, so size and time stay as they were even though the
 * contents differ.
 */
#include "FileChanges.h"

#include "StoreFixture.h"
#include "support/TempFolder.h"

#include <array>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lk::test {
namespace {

void SetModifiedTime(const std::filesystem::path& file, timespec time)
{
    // utimensat takes two times, access then modification; both are set to the same value.
    const std::array<timespec, 2> times{time, time};
    // A failed ASSERT returns only from this helper, so the calling change goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times.data(), 0), 0);
}

timespec ModifiedTime(const std::filesystem::path& file)
{
    struct stat info
    {};
    // EXPECT rather than ASSERT because this function returns a value; on failure the zeroed stat
    // gives a zero time.
    EXPECT_EQ(::stat(file.c_str(), &info), 0);
    return info.st_mtim;
}

constexpr std::u16string_view kUser = StoreFixture::kUser;

} // namespace

void PutAccountFile(const std::filesystem::path& file, std::u16string_view name)
{
    WriteBytes(file, WriteAccountFile(StoreFixture::Account(name), kUser));
}

void RewriteInPlace(const std::filesystem::path& file, std::u16string_view name)
{
    const timespec modified = ModifiedTime(file);
    const std::vector<std::uint8_t> bytes = WriteAccountFile(StoreFixture::Account(name), kUser);
    // The new name must encode to as many bytes as the old, as "Bravo" does against "Alpha", five
    // letters each.
    ASSERT_EQ(bytes.size(), ReadBytes(file).size());
    // Opening without O_TRUNC and writing at offset 0 overwrites the bytes while keeping the
    // file's length.
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    SetModifiedTime(file, modified);
}

std::vector<Change> FileChanges()
{
    return {Change{"Nothing", [](const std::filesystem::path&) {}},
            Change{"InPlaceSameSizeTimePutBack",
                   [](const std::filesystem::path& data) { RewriteInPlace(data / "target.dat", u"Bravo"); }},
            Change{"ReplacedByRenameSameSizeAndTime",
                   [](const std::filesystem::path& data) {
                       // The target's time is read first so the replacement can carry it.
                       const timespec modified = ModifiedTime(data / "target.dat");
                       PutAccountFile(data / ".incoming", u"Carol");
                       SetModifiedTime(data / ".incoming", modified);
                       // "Carol" is as long as "Alpha", so the renamed-in file matches the old
                       // size and time under the same name.
                       std::filesystem::rename(data / ".incoming", data / "target.dat");
                   }},
            Change{"TimeSetBack",
                   [](const std::filesystem::path& data) {
                       PutAccountFile(data / "target.dat", u"Delta");
                       SetModifiedTime(data / "target.dat", timespec{946684800, 0});
                   }},
            Change{"Removed", [](const std::filesystem::path& data) { std::filesystem::remove(data / "target.dat"); }},
            Change{"Added", [](const std::filesystem::path& data) { PutAccountFile(data / "zulu.dat", u"Zulu"); }},
            Change{"ReplacedByFolder",
                   [](const std::filesystem::path& data) {
                       std::filesystem::remove(data / "target.dat");
                       std::filesystem::create_directory(data / "target.dat");
                   }},
            Change{"ReplacedByLink",
                   [](const std::filesystem::path& data) {
                       std::filesystem::remove(data / "target.dat");
                       // The relative link resolves to the account file a1.dat beside it.
                       std::filesystem::create_symlink("a1.dat", data / "target.dat");
                   }},
            Change{"CutShort",
                   [](const std::filesystem::path& data) {
                       std::vector<std::uint8_t> bytes = ReadBytes(data / "target.dat");
                       // Only the first four bytes are kept.
                       bytes.resize(4);
                       WriteBytes(data / "target.dat", bytes);
                   }},
            Change{"CopyMadeBySyncTool", [](const std::filesystem::path& data) {
                       // The copy has stem "target" and a different use count, written under a
                       // sync-conflict name beside the target.
                       AccountRecord copy = StoreFixture::Account(u"Alpha", "target");
                       copy.UseCount = 9;
                       WriteBytes(data / "target.sync-conflict-20260101-000000-ABCDEFG.dat",
                                  WriteAccountFile(copy, kUser));
                   }}};
}

} // namespace lk::test
