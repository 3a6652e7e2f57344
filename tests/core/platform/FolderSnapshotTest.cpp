/*
 * Checks FolderSnapshot. Take records a folder's .dat files in listing order. Matches tells
 * whether the folder still holds the same account files, either read again from disk or compared
 * against a second snapshot. Other files, and a temporary file that comes and goes, leave the
 * match intact. Adding, removing, renaming, replacing or rewriting a .dat file breaks it, even at
 * the same size or with the same bytes. A missing folder matches as empty.
 */
#include "core/platform/FolderSnapshot.h"

#include "support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace lk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Writes into the file that is there, keeping its identity, as `cp` over it does.
void RewriteInPlace(const fs::path& file, const std::string& text)
{
    // Truncates and writes the same file, so only its contents and times change and its identity
    // stays.
    std::ofstream out(file, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << text;
}

struct FolderChange
{
    const char* what;
    std::function<void(const fs::path&)> change;
    // Whether the snapshot taken before the change must still match afterwards.
    bool stillMatches;
};

void PrintTo(const FolderChange& c, std::ostream* out)
{
    *out << c.what;
}

class FolderSnapshotChange : public testing::TestWithParam<FolderChange>
{};

TEST_P(FolderSnapshotChange, IsSeenWhenAnAccountFileDiffers)
{
    test::TempFolder temp;
    const fs::path& folder = temp.path();
    test::WriteBytes(folder / "a.dat", {'a', 'a'});
    test::WriteBytes(folder / "b.dat", {'b', 'b'});
    const FolderSnapshot snapshot = FolderSnapshot::Take(folder);
    GetParam().change(folder);
    // Both ways of matching must agree: against the folder read again, and against a fresh
    // snapshot of it.
    EXPECT_EQ(snapshot.Matches(folder), GetParam().stillMatches) << GetParam().what;
    EXPECT_EQ(snapshot.Matches(FolderSnapshot::Take(folder), folder), GetParam().stillMatches) << GetParam().what;
}

const FolderChange kChanges[] = {
    {"nothing changed", [](const fs::path&) {}, true},
    {"a file of another kind was written", [](const fs::path& f) { test::WriteBytes(f / "notes.txt", {'n'}); }, true},
    {"a save's temporary file came and went",
     [](const fs::path& f) {
         test::WriteBytes(f / ".a.dat.tmp", {'t'});
         fs::remove(f / ".a.dat.tmp");
     },
     true},
    {"an account file was added", [](const fs::path& f) { test::WriteBytes(f / "c.dat", {'c'}); }, false},
    {"an account file was deleted", [](const fs::path& f) { fs::remove(f / "b.dat"); }, false},
    {"an account file was renamed", [](const fs::path& f) { fs::rename(f / "b.dat", f / "c.dat"); }, false},
    {"an account file was replaced by a rename, with the same bytes",
     [](const fs::path& f) {
         // A rename puts a different file in place, which must be seen even though the bytes are
         // the same.
         test::WriteBytes(f / "new", {'b', 'b'});
         fs::rename(f / "new", f / "b.dat");
     },
     false},
    {"an account file was written over in place, with as many bytes",
     [](const fs::path& f) { RewriteInPlace(f / "a.dat", "xy"); }, false},
    {"an account file grew", [](const fs::path& f) { RewriteInPlace(f / "a.dat", "aaa"); }, false},
    {"an account file became a folder",
     [](const fs::path& f) {
         fs::remove(f / "a.dat");
         fs::create_directory(f / "a.dat");
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(Changes, FolderSnapshotChange, testing::ValuesIn(kChanges));

TEST(FolderSnapshot, ListsTheAccountFilesInListingOrder)
{
    test::TempFolder temp;
    for (const char* name : {"b.dat", "A.DAT", "_x.dat", "notes.txt"}) {
        test::WriteBytes(temp.path() / name, {'x'});
    }
    // Names fold to upper case, so "_x.dat" sorts after the letters and "notes.txt" is left out.
    EXPECT_EQ(FolderSnapshot::Take(temp.path()).Names(), (std::vector<std::string>{"A.DAT", "b.dat", "_x.dat"}));
}

TEST(FolderSnapshot, AMissingFolderMatchesAsEmpty)
{
    test::TempFolder temp;
    const fs::path missing = temp.path() / "missing";
    const FolderSnapshot snapshot = FolderSnapshot::Take(missing);
    EXPECT_TRUE(snapshot.Names().empty());
    EXPECT_TRUE(snapshot.Matches(missing));
    fs::create_directory(missing);
    test::WriteBytes(missing / "a.dat", {'a'});
    // Once the folder exists and holds an account file, the empty snapshot no longer matches.
    EXPECT_FALSE(snapshot.Matches(missing));
}

TEST(FolderSnapshot, AFileWrittenJustBeforeStillMatchesUntilItsBytesChange)
{
    // Written a moment ago, its times cannot tell a second write in place from
    // none; the bytes do.
    test::TempFolder temp;
    test::WriteBytes(temp.path() / "a.dat", {'a', 'b'});
    const FolderSnapshot snapshot = FolderSnapshot::Take(temp.path());
    EXPECT_TRUE(snapshot.Matches(temp.path()));
    EXPECT_TRUE(snapshot.Matches(FolderSnapshot::Take(temp.path()), temp.path()));
    // "ab" becomes "ba", the same length, so only the bytes differ.
    RewriteInPlace(temp.path() / "a.dat", "ba");
    EXPECT_FALSE(snapshot.Matches(temp.path()));
    EXPECT_FALSE(snapshot.Matches(FolderSnapshot::Take(temp.path()), temp.path()));
}

} // namespace
} // namespace lk
