/*
 * Checks how the product folder and its data and program folders are found, either from a given
 * root or from environment variables, and that private folders are made with owner-only
 * permissions. ScopedEnvironment changes one variable for the life of a scope and puts it back
 * when destroyed, so the tests nest scopes and unwind them in reverse order. ModeOf reads back
 * permission bits so the results can be compared with 0700. Both CreatePrivateFolder, which makes
 * one folder, and CreatePrivateFolders, which makes every missing level, are tried on success and
 * on failure.
 */
#include "core/platform/Folders.h"

#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace lk {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment
{
public:
    // A null value means the variable is removed rather than set to an empty string, which the
    // tests treat differently.
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        // The old value is copied into a string first, because setenv may make the pointer
        // returned by getenv invalid.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that did not exist before is removed again, not left set to an empty value.
    ~ScopedEnvironment()
    {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Copying is deleted because two copies would each restore the variable, and the later restore
    // would undo the other.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Only the caller's pointer is kept, so the name must outlive the object; the string literals
    // used here do.
    const char* name_;
    std::optional<std::string> old_;
};

// Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type
// bits. A failed stat leaves the zeroed struct, so the result is 0.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info
    {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(Folders, DataAndProgramFoldersLieInTheProductFolder)
{
    const Folders folders = Folders::Under("/some/where");
    EXPECT_EQ(folders.product, "/some/where");
    EXPECT_EQ(folders.data, "/some/where/Account");
    EXPECT_EQ(folders.program, "/some/where/Program");
}

TEST(Folders, HomeVariableNamesTheProductFolder)
{
    ScopedEnvironment home("LEDGERKEEPER_HOME", "/tmp/lk-elsewhere");
    EXPECT_EQ(Folders::ForThisUser().product, "/tmp/lk-elsewhere");
}

TEST(Folders, WithoutHomeVariableTheUsersDataFolderIsUsed)
{
    ScopedEnvironment home("LEDGERKEEPER_HOME", nullptr);
    {
        ScopedEnvironment xdg("XDG_DATA_HOME", "/tmp/lk-xdg");
        EXPECT_EQ(Folders::ForThisUser().product, "/tmp/lk-xdg/LedgerKeeper");
    }
    // An empty XDG_DATA_HOME is expected to count as absent, so the folder falls back to HOME plus
    // .local/share.
    ScopedEnvironment xdg("XDG_DATA_HOME", "");
    ScopedEnvironment userHome("HOME", "/tmp/lk-user");
    EXPECT_EQ(Folders::ForThisUser().product, "/tmp/lk-user/.local/share/LedgerKeeper");
    EXPECT_EQ(Folders::ForThisUser().data, "/tmp/lk-user/.local/share/LedgerKeeper/Account");
}

TEST(CreatePrivateFolder, MakesAFolderOnlyItsOwnerMayEnter)
{
    test::TempFolder temp;
    const auto folder = temp.path() / "made";
    ASSERT_TRUE(CreatePrivateFolder(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    // Exactly 0700 is expected here without the test changing the umask.
    EXPECT_EQ(ModeOf(folder), 0700u);
    // A folder that exists already is fine.
    EXPECT_TRUE(CreatePrivateFolder(folder));
}

TEST(CreatePrivateFolder, FailsWhereAFileOrNoParentIsInTheWay)
{
    test::TempFolder temp;
    test::WriteBytes(temp.path() / "file", {'x'});
    // A name held by a file fails, a path running through a file fails, and a missing parent
    // fails, because this call makes only one level.
    EXPECT_FALSE(CreatePrivateFolder(temp.path() / "file"));
    EXPECT_FALSE(CreatePrivateFolder(temp.path() / "file" / "below"));
    EXPECT_FALSE(CreatePrivateFolder(temp.path() / "missing" / "below"));
}

TEST(CreatePrivateFolders, MakesEveryMissingFolderAboveOnlyForItsOwner)
{
    test::TempFolder temp;
    const mode_t before = ModeOf(temp.path());
    const auto folder = temp.path() / "home" / ".local" / "share" / "LedgerKeeper";
    // With the umask at 0, any 0700 result comes from CreatePrivateFolders itself and not from a
    // strict umask. The old umask is restored right after the call.
    const mode_t old = ::umask(0);
    const std::optional<FileFailure> failure = CreatePrivateFolders(folder);
    ::umask(old);
    // gtest evaluates the streamed message only when the assertion fails, so *failure is
    // dereferenced only when it holds a value.
    ASSERT_FALSE(failure.has_value()) << DescribeFileFailure(*failure);
    // Every level that was made, including .local and share, must be 0700.
    for (const auto& made : {temp.path() / "home", temp.path() / "home" / ".local", folder.parent_path(), folder}) {
        EXPECT_EQ(ModeOf(made), 0700u) << made;
    }
    EXPECT_EQ(ModeOf(temp.path()), before) << "a folder that was there is left as it is";
    // An existing folder named with a trailing separator still counts as success.
    EXPECT_FALSE(CreatePrivateFolders(folder / "").has_value()) << "one that exists is fine";
}

TEST(CreatePrivateFolders, NamesTheFolderThatCouldNotBeMadeAndWhy)
{
    test::TempFolder temp;
    // A regular file in the way: permissions would not stop root.
    test::WriteBytes(temp.path() / "file", {'x'});
    // The failure names the first level that could not be made, file/y, not the deepest one. The
    // cause text is ENOTDIR's message.
    const std::optional<FileFailure> below = CreatePrivateFolders(temp.path() / "file" / "y" / "z");
    ASSERT_TRUE(below.has_value());
    EXPECT_EQ(DescribeFileFailure(*below),
              "Could not create the folder " + (temp.path() / "file" / "y").string() + ": Not a directory");
    const std::optional<FileFailure> itself = CreatePrivateFolders(temp.path() / "file");
    ASSERT_TRUE(itself.has_value());
    EXPECT_EQ(itself->path, temp.path() / "file");
}

} // namespace
} // namespace lk
