/*
 * Checks the private-file helpers: whole and bounded reads, atomic replacement, in-place private
 * writes, exclusive creation, batched writes, and removal of stale save temporaries and of regular
 * files. Each test gets a fresh temporary folder from the fixture, and an alarm kills the process
 * if any open blocks, for example on a FIFO. Pattern gives bytes that are the same on every run,
 * so a short, long or misplaced write shows as a mismatch. test::FileNames is compared with exact
 * lists, which checks both the results and that no temporary file is left behind.
 */
#include "core/platform/PrivateFile.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps only the permission and special bits so the tests can compare against 0600. A failed stat
// yields 0.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info
    {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// 64 KiB, the size limit passed to the bounded reads of the FIFO and sparse-file tests.
constexpr std::size_t kBound = 64 * std::size_t{1024};

// Byte i is (i * 7 + 3) mod 256. For example, i = 0 gives 3, i = 36 gives 255 and i = 37 gives 6.
// The values repeat every 256 bytes, so sizes such as 4097 and 100000 span many periods.
Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return bytes;
}

class PrivateFileTest : public testing::Test
{
protected:
    // The temporary folder is declared before folder so that it is built first; swapping the two
    // members would call path() on an object that is not yet constructed.
    test::TempFolder temp;
    std::filesystem::path folder = temp.path();

    // An open that waited would hang the test: the alarm ends it instead.
    void SetUp() override { ::alarm(60); }
    // Cancels the pending alarm so it cannot fire during a later test in the same process.
    void TearDown() override { ::alarm(0); }
};

TEST_F(PrivateFileTest, ReadWholeFileReadsEveryByte)
{
    // The sizes cover an empty file, one byte, and both sides of 4096, so reads that take several
    // chunks are checked.
    for (const std::size_t size : {0u, 1u, 36u, 4096u, 4097u, 100000u}) {
        const auto file = folder / std::to_string(size);
        test::WriteBytes(file, Pattern(size));
        const auto bytes = ReadWholeFile(file);
        ASSERT_TRUE(bytes.has_value()) << size;
        EXPECT_EQ(*bytes, Pattern(size)) << size;
    }
}

TEST_F(PrivateFileTest, ReadWholeFileFailsForMissingFilesAndFolders)
{
    EXPECT_FALSE(ReadWholeFile(folder / "missing").has_value());
    // A folder is refused as well, not read as if it were a file.
    EXPECT_FALSE(ReadWholeFile(folder).has_value());
}

TEST_F(PrivateFileTest, ReplaceCreatesAnOwnerOnlyFile)
{
    const auto target = folder / "a.dat";
    ASSERT_TRUE(ReplaceFileAtomically(target, Pattern(50)));
    EXPECT_EQ(test::ReadBytes(target), Pattern(50));
    // The new file gets mode 0600, and the folder listing shows that no temporary file was left
    // next to it.
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"a.dat"}));
}

TEST_F(PrivateFileTest, ReplaceLeavesNothingOfALongerOldFile)
{
    const auto target = folder / "a.dat";
    // The old file is longer and readable by others. After replacement, neither its extra bytes
    // nor its 0644 mode remain.
    test::WriteBytes(target, Pattern(500));
    ::chmod(target.c_str(), 0644);
    ASSERT_TRUE(ReplaceFileAtomically(target, Pattern(10)));
    EXPECT_EQ(test::ReadBytes(target), Pattern(10));
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"a.dat"}));
}

TEST_F(PrivateFileTest, ReplaceFailsWhenTheFolderIsAFile)
{
    test::WriteBytes(folder / "data", {'x'});
    EXPECT_FALSE(ReplaceFileAtomically(folder / "data" / "a.dat", Pattern(10)));
    // When the parent is a file, the call fails and the file keeps its single byte.
    EXPECT_EQ(test::ReadBytes(folder / "data"), Bytes{'x'});
}

TEST_F(PrivateFileTest, ReplaceFailsWhenAFolderStandsInTheTargetsPlace)
{
    const auto target = folder / "a.dat";
    // A non-empty folder holds the target's name, so the final rename cannot take its place. The
    // test expects the folder, its contents and the listing to be unchanged afterwards.
    std::filesystem::create_directory(target);
    test::WriteBytes(target / "inside", {'y'});
    EXPECT_FALSE(ReplaceFileAtomically(target, Pattern(10)));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(test::ReadBytes(target / "inside"), Bytes{'y'});
    // The temporary file is gone again.
    EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"a.dat"}));
}

TEST_F(PrivateFileTest, WritePrivateFileTruncatesAndKeepsOwnerOnly)
{
    const auto file = folder / "PrintFormat.txt";
    test::WriteBytes(file, Pattern(300));
    // WritePrivateFile writes in place and truncates, so 3 bytes remain of 300. The file must end
    // up 0600 whatever mode it had before.
    ASSERT_TRUE(WritePrivateFile(file, Pattern(3)));
    EXPECT_EQ(test::ReadBytes(file), Pattern(3));
    EXPECT_EQ(ModeOf(file), 0600u);
    // A folder as the target and a path with a missing parent both fail.
    EXPECT_FALSE(WritePrivateFile(folder, Pattern(3)));
    EXPECT_FALSE(WritePrivateFile(folder / "missing" / "x", Pattern(3)));
}

TEST_F(PrivateFileTest, OnlyStaleTemporaryFilesOfSavesAreRemoved)
{
    // One hour ago, well past the ten-minute age limit passed below.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Names that only begin like a temporary file's are someone else's: a hidden
    // account file, a longer or shorter name, a folder of a temporary's name.
    const std::vector<std::string> others{".ledgerkeeper-save-x.dat",
                                          ".ledgerkeeper-save-DDDDDDD",
                                          ".ledgerkeeper-save-EEEEE",
                                          ".ledgerkeeper-save-FF-FFF",
                                          "1234.dat",
                                          "notes.txt"};
    for (const std::string& name : others) {
        test::WriteBytes(folder / name, {'x'});
    }
    // These two names, the prefix followed by six letters or digits, are the only entries the test
    // expects to be removed.
    for (const char* name : {".ledgerkeeper-save-AAAAAA", ".ledgerkeeper-save-b1c2D3"}) {
        test::WriteBytes(folder / name, {'x'});
    }
    // A folder with a temporary's name must survive, because only files are removed.
    std::filesystem::create_directory(folder / ".ledgerkeeper-save-GGGGGG");
    // Every entry made so far is backdated, so age alone does not keep the other names.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::last_write_time(entry.path(), old);
    }
    // This file is made after the backdating, so it is newer than ten minutes and must be kept.
    test::WriteBytes(folder / ".ledgerkeeper-save-CCCCCC", {'y'}); // a save under way

    RemoveStaleTemporaryFiles(folder, std::chrono::minutes(10));

    // The expected survivors are the other names, the fresh file and the folder. The list is
    // sorted because the listing is compared in sorted order.
    std::vector<std::string> expected = others;
    expected.emplace_back(".ledgerkeeper-save-CCCCCC");
    expected.emplace_back(".ledgerkeeper-save-GGGGGG");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test::FileNames(folder), expected);
}

TEST_F(PrivateFileTest, ABoundedReadTakesOnlyASmallRegularFile)
{
    const std::filesystem::path file = folder / "file";
    test::WriteBytes(file, Pattern(100));
    // The limit is inclusive: 100 bytes pass with a limit of 100 but not with 99. An empty file
    // with a limit of 0 gives an empty vector, not a failure.
    EXPECT_EQ(ReadRegularFile(file, 100, LinkRule::Refuse), Pattern(100));
    EXPECT_FALSE(ReadRegularFile(file, 99, LinkRule::Refuse).has_value());
    test::WriteBytes(file, {});
    EXPECT_EQ(ReadRegularFile(file, 0, LinkRule::Refuse), Bytes{});
}

TEST_F(PrivateFileTest, AHugeSparseFileIsTurnedAwayUnread)
{
    const std::filesystem::path file = folder / "big.dat";
    test::WriteBytes(file, {});
    // 100 GB that take no room on the disk; reading them whole would not fit
    // in memory.
    std::filesystem::resize_file(file, std::uintmax_t{100} * 1000 * 1000 * 1000);
    // Both link rules must turn away the 100 GB sparse file by its size, without reading it.
    EXPECT_FALSE(ReadRegularFile(file, kBound, LinkRule::Refuse).has_value());
    EXPECT_FALSE(ReadRegularFile(file, kBound, LinkRule::Follow).has_value());
}

TEST_F(PrivateFileTest, NoOpenWaitsForAFifo)
{
    const std::filesystem::path fifo = folder / "LedgerKeeper.dat";
    // A FIFO with no other end open would block a plain open; the alarm from SetUp ends the test
    // if any call here waits.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadRegularFile(fifo, kBound, LinkRule::Refuse).has_value());
    EXPECT_FALSE(ReadRegularFile(fifo, kBound, LinkRule::Follow).has_value());
    EXPECT_FALSE(ReadWholeFile(fifo).has_value());
    // Nor does a write wait for a reader that never comes.
    EXPECT_FALSE(WritePrivateFile(fifo, Pattern(3)));
}

TEST_F(PrivateFileTest, LinksAreFollowedOnlyWhenAsked)
{
    const std::filesystem::path file = folder / "file";
    test::WriteBytes(file, Pattern(5));
    std::filesystem::create_symlink(file, folder / "link");
    // Follow reads through the link. Refuse rejects the link itself, and neither rule accepts a
    // folder or a missing name.
    EXPECT_EQ(ReadRegularFile(folder / "link", 100, LinkRule::Follow), Pattern(5));
    EXPECT_FALSE(ReadRegularFile(folder / "link", 100, LinkRule::Refuse).has_value());
    EXPECT_FALSE(ReadRegularFile(folder, 100, LinkRule::Follow).has_value());
    EXPECT_FALSE(ReadRegularFile(folder / "missing", 100, LinkRule::Follow).has_value());
}

TEST_F(PrivateFileTest, AnExclusiveCreateNeverReplacesAnything)
{
    const std::filesystem::path target = folder / "new.dat";
    EXPECT_EQ(CreateFileExclusively(target, Pattern(40)), CreateOutcome::Created);
    EXPECT_EQ(test::ReadBytes(target), Pattern(40));
    EXPECT_EQ(ModeOf(target), 0600u);

    // Whatever holds the name stays as it was: a file, a folder, a link to nowhere.
    EXPECT_EQ(CreateFileExclusively(target, Pattern(7)), CreateOutcome::NameTaken);
    EXPECT_EQ(test::ReadBytes(target), Pattern(40));
    std::filesystem::create_directory(folder / "folder.dat");
    EXPECT_EQ(CreateFileExclusively(folder / "folder.dat", Pattern(7)), CreateOutcome::NameTaken);
    // The dangling link's name counts as taken, and the link is not followed: nothing appears at
    // its target.
    std::filesystem::create_symlink(folder / "nowhere", folder / "dangling.dat");
    EXPECT_EQ(CreateFileExclusively(folder / "dangling.dat", Pattern(7)), CreateOutcome::NameTaken);
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));

    // A missing parent folder gives Failed, which is kept separate from NameTaken.
    EXPECT_EQ(CreateFileExclusively(folder / "missing" / "x.dat", Pattern(7)), CreateOutcome::Failed);
    // No temporary file is left behind by any of them.
    EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"dangling.dat", "folder.dat", "new.dat"}));
}

TEST_F(PrivateFileTest, ABatchReplacesOrCreatesEachFileAsAskedInOrder)
{
    test::WriteBytes(folder / "old.dat", Pattern(3));
    test::WriteBytes(folder / "taken.dat", Pattern(4));
    // Each entry holds a path, its bytes and a flag. True replaces whatever is there; false
    // creates only if the name is free.
    const std::vector<BatchedFile> files{
        {folder / "old.dat", Pattern(30), true},    // replaces
        {folder / "taken.dat", Pattern(31), false}, // must not replace
        {folder / "new.dat", Pattern(32), false},   // created
        {folder / "new.dat", Pattern(33), false},   // taken by the one before it
        {folder / "twice.dat", Pattern(34), true},
        {folder / "twice.dat", Pattern(35), true}, // the later one wins, as one by one
    };
    // One outcome is returned per entry, in order. Replacements also report Created, and an entry
    // sees the effects of the entries before it.
    EXPECT_EQ(WriteFilesTogether(folder, files),
              (std::vector<CreateOutcome>{CreateOutcome::Created, CreateOutcome::NameTaken, CreateOutcome::Created,
                                          CreateOutcome::NameTaken, CreateOutcome::Created, CreateOutcome::Created}));
    EXPECT_EQ(test::ReadBytes(folder / "old.dat"), Pattern(30));
    EXPECT_EQ(test::ReadBytes(folder / "taken.dat"), Pattern(4));
    EXPECT_EQ(test::ReadBytes(folder / "new.dat"), Pattern(32));
    EXPECT_EQ(test::ReadBytes(folder / "twice.dat"), Pattern(35));
    EXPECT_EQ(ModeOf(folder / "new.dat"), 0600u);
    // No temporary file stays behind.
    EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"new.dat", "old.dat", "taken.dat", "twice.dat"}));

    const std::vector<BatchedFile> nowhere{{folder / "missing" / "x.dat", Pattern(3), false}};
    // A batch in a missing folder reports Failed for its entry, and an empty batch gives an empty
    // result.
    EXPECT_EQ(WriteFilesTogether(folder / "missing", nowhere), std::vector<CreateOutcome>{CreateOutcome::Failed});
    EXPECT_TRUE(WriteFilesTogether(folder, {}).empty());
}

// Processes that create the same names at the same moment: each name is
// created by exactly one of them, and each file is whole, one writer's bytes.
TEST_F(PrivateFileTest, RacingCreatesGiveEachNameToOneProcess)
{
    constexpr int kProcesses = 4;
    constexpr int kNames = 150;
    // The pipe is a start gate. Every child blocks in read until the parent closes its write end;
    // then read returns 0 in all of them at once.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            char byte = 0;
            if (::read(start[0], &byte, 1) < 0) { // all start together, at the end of the pipe
                ::_exit(254);
            }
            int created = 0;
            for (int n = 0; n < kNames; ++n) {
                // Writer p writes 300 + p bytes, all equal to p. A file's size therefore names its
                // writer, and any mix of two writers shows up as a wrong byte.
                const Bytes bytes(300 + p, static_cast<std::uint8_t>(p));
                const CreateOutcome outcome = CreateFileExclusively(folder / (std::to_string(n) + ".dat"), bytes);
                if (outcome == CreateOutcome::Failed) {
                    ::_exit(255);
                }
                created += outcome == CreateOutcome::Created ? 1 : 0;
            }
            ::_exit(created);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]); // end of file: every child goes
    int createdInAll = 0;
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_LT(WEXITSTATUS(status), 254);
        createdInAll += WEXITSTATUS(status);
    }
    // The counts add up to exactly 150, so each name was created by one process only.
    EXPECT_EQ(createdInAll, kNames);
    ASSERT_EQ(test::FileNames(folder).size(), static_cast<std::size_t>(kNames));
    for (int n = 0; n < kNames; ++n) {
        const Bytes bytes = test::ReadBytes(folder / (std::to_string(n) + ".dat"));
        ASSERT_GE(bytes.size(), 300u);
        // For example, a 302-byte file must come from process 2 and hold only bytes equal to 2.
        const int writer = static_cast<int>(bytes.size()) - 300;
        EXPECT_EQ(bytes, Bytes(bytes.size(), static_cast<std::uint8_t>(writer))) << n;
    }
}

TEST_F(PrivateFileTest, OnlyARegularFileIsRemoved)
{
    test::WriteBytes(folder / "file.dat", {'x'});
    std::filesystem::create_directory(folder / "folder.dat");
    ASSERT_EQ(::mkfifo((folder / "fifo.dat").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "file.dat", folder / "link.dat");

    // A missing name counts as removed. A folder and a FIFO are refused.
    EXPECT_TRUE(RemoveRegularFile(folder / "file.dat"));
    EXPECT_TRUE(RemoveRegularFile(folder / "missing.dat"));
    EXPECT_FALSE(RemoveRegularFile(folder / "folder.dat"));
    EXPECT_FALSE(RemoveRegularFile(folder / "fifo.dat"));
    // A symbolic link is refused with operation_not_permitted and its own path, and the link stays
    // in place.
    const FileResult link = RemoveRegularFile(folder / "link.dat");
    ASSERT_FALSE(link);
    EXPECT_EQ(link.failure->path, folder / "link.dat");
    EXPECT_EQ(link.failure->cause, std::make_error_code(std::errc::operation_not_permitted));
    EXPECT_EQ(test::FileNames(folder), (std::vector<std::string>{"fifo.dat", "folder.dat", "link.dat"}));
}

} // namespace
} // namespace lk
