/*
 * Tests for loading the data folder into an account list. Each test writes files, some good and
 * some bad, into the folder, then loads them through a new document's store. The tests check which
 * names and stems come back, in what order, and whether the load reports a problem. A false result
 * marks a file too short to be read; other bad files are skipped without a report. HostileFileTest
 * adds an alarm so that a load blocked on a file ends the process instead of hanging the run.
 */
#include "core/document/StoreFixture.h"
#include "core/store/AccountLine.h"
#include "core/store/HandBuiltFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace lk {
namespace {

using Names = std::vector<std::u16string>;

class StoreLoadTest : public test::StoreFixture
{
protected:
    // Loads the data folder into a fresh list.
    Names Load(bool expectedResult = true)
    {
        auto document = MakeDocument();
        AccountList list;
        EXPECT_EQ(document->Store().LoadAllAccounts(list), expectedResult);
        stems.clear();
        for (const auto& record : list) {
            stems.push_back(record->FileStem.str());
        }
        return NamesOf(list);
    }

    std::vector<std::string> stems;
};

// Returns only the permission bits, such as 0700. A failed stat leaves the zeroed struct and gives
// 0.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat info
    {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Merely constructing the document creates both folders, and each gets owner-only permissions.
TEST_F(StoreLoadTest, StartingWithoutFoldersCreatesThemPrivate)
{
    ASSERT_FALSE(std::filesystem::exists(folders.product));
    auto document = MakeDocument();
    EXPECT_TRUE(std::filesystem::is_directory(folders.data));
    EXPECT_EQ(ModeOf(folders.product), 0700u);
    EXPECT_EQ(ModeOf(folders.data), 0700u);
    EXPECT_TRUE(document->OnNewDocument());
    EXPECT_EQ(document->Accounts().GetCount(), 0);
    // Starting a new document on an empty folder writes no account file.
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(StoreLoadTest, JunkAndOtherFilesAreSkipped)
{
    PutAccount("1.dat", Account(u"Bank", "1"));
    // Plain text with no account header.
    test::WriteBytes(DataFile("notes.dat"), {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ',', ' ',
                                             'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'c', 'c', 'o', 'u', 'n',
                                             't', ' ', 'f', 'i', 'l', 'e', ' ', 'a', 't', ' ', 'a', 'l', 'l'});
    // Only files ending in .dat are read; .txt and .dat.bak are not.
    PutAccount("2.txt", Account(u"Text", "2"));
    PutAccount("3.dat.bak", Account(u"Backup", "3"));
    std::filesystem::create_directory(DataFile("4.dat"));
    // This 36-byte file is skipped with no report, unlike the shorter files below.
    test::WriteBytes(DataFile("5.dat"), test::Bytes(36, 0xFF)); // a header without the marker
    // Load() expects true: none of these skips counts as a load failure.
    EXPECT_EQ(Load(), Names{u"Bank"});
    // Skipped files stay on disk untouched.
    EXPECT_TRUE(std::filesystem::exists(DataFile("notes.dat")));
    EXPECT_TRUE(std::filesystem::exists(DataFile("5.dat")));
}

TEST_F(StoreLoadTest, AShortFileThatSortsFirstNoLongerHidesTheRest)
{
    // The short file is listed first, yet the load goes on to the files after it and reports the
    // short one by returning false.
    test::WriteBytes(DataFile("0.dat"), test::Bytes(10, 'x'));
    PutAccount("1.dat", Account(u"One", "1"));
    PutAccount("2.dat", Account(u"Two", "2"));
    EXPECT_EQ(Load(false), (Names{u"One", u"Two"}));
}

TEST_F(StoreLoadTest, AShortFileThatSortsLast)
{
    PutAccount("1.dat", Account(u"One", "1"));
    // One byte less than the 36-byte file above, so this one is reported as short.
    test::WriteBytes(DataFile("9.dat"), test::Bytes(35, 0xFF));
    EXPECT_EQ(Load(false), Names{u"One"});
}

TEST_F(StoreLoadTest, EmptyBodiesAndOtherUsersFilesAreSkipped)
{
    PutAccount("1.dat", Account(u"Mine", "1"));
    // Written for another user, so it does not decode for kUser.
    PutAccount("2.dat", Account(u"Theirs", "2"), u"someone");
    const auto header = AccountFileHeader::ForUser(kUser).Encode();
    // A valid header with no account line after it.
    test::WriteBytes(DataFile("3.dat"), test::Bytes(header.begin(), header.end()));
    EXPECT_EQ(Load(), Names{u"Mine"});
}

TEST_F(StoreLoadTest, ALineThatDoesNotParseIsSkipped)
{
    PutAccount("1.dat", Account(u"Good", "1"));
    // A line with too few fields fails to parse. The file is skipped without a failed load.
    test::WriteBytes(DataFile("2.dat"), test::HandBuiltFile(u"only,three,fields,\n", kUser));
    EXPECT_EQ(Load(), Names{u"Good"});
}

TEST_F(StoreLoadTest, TheLinesStemWinsOverTheFilesName)
{
    // The stem stored in the line wins over the file name: renamed.dat loads with stem "original".
    PutAccount("renamed.dat", Account(u"Moved", "original"));
    // With no stem in the line, the stem is taken from the file name up to its first dot, "own".
    PutAccount("own.name.dat", Account(u"Nameless"));
    // A stem that climbs out of the folder is not used; the file's own name "plain" is used
    // instead.
    PutAccount("plain.dat", Account(u"Escaping", "../outside"));
    // The names follow the listing order of the files, not the order of the stems.
    EXPECT_EQ(Load(), (Names{u"Nameless", u"Escaping", u"Moved"}));
    EXPECT_EQ(stems, (std::vector<std::string>{"own", "plain", "original"}));
}

TEST_F(StoreLoadTest, AFileNameTooLongForTheStemIsSkippedUnlessTheLineNamesIt)
{
    // A name of 28 characters is too long to serve as a stem. The file one character longer loads
    // only because its line supplies the stem "short".
    const std::string longName(28, 'n');
    PutAccount(longName + ".dat", Account(u"NoStem"));
    PutAccount(longName + "x.dat", Account(u"WithStem", "short"));
    EXPECT_EQ(Load(), Names{u"WithStem"});
    EXPECT_EQ(stems, std::vector<std::string>{"short"});
}

TEST_F(StoreLoadTest, TwoAccountsOfTheSameNameBothLoad)
{
    PutAccount("1.dat", Account(u"Twin", "1"));
    PutAccount("2.dat", Account(u"Twin", "2"));
    EXPECT_EQ(Load(), (Names{u"Twin", u"Twin"}));
}

TEST_F(StoreLoadTest, FilesLoadInTheListingOrder)
{
    for (const char* name : {"_x", "B", "a", "ab", "AB", "c"}) {
        // The c file has an upper-case .DAT extension and still loads.
        const std::string file = std::string(name) + (name[0] == 'c' ? ".DAT" : ".dat");
        PutAccount(file, Account(std::u16string(name, name + std::char_traits<char>::length(name)), name));
    }
    // The listing order puts AB before ab and _x after every letter.
    EXPECT_EQ(Load(), (Names{u"a", u"AB", u"ab", u"B", u"c", u"_x"}));
}

TEST_F(StoreLoadTest, TheLegacyCombinedFileIsNotAnAccountFile)
{
    // A combined file waiting for its conversion holds other accounts' lines; its
    // first line must not turn into an account whose save would overwrite it.
    PutAccount("1.dat", Account(u"One", "1"));
    // The combined file holds two account lines under a header built with 2.
    test::WriteBytes(
        DataFile("LedgerKeeper.dat"),
        test::HandBuiltFile(FormatAccountLine(Account(u"Legacy", "legacy1")) + FormatAccountLine(Account(u"L2")), kUser,
                            2));
    EXPECT_EQ(Load(), Names{u"One"});
}

TEST_F(StoreLoadTest, AShortLegacyCombinedFileIsReportedLikeAnyShortFile)
{
    PutAccount("M.dat", Account(u"Mine", "M"));
    test::WriteBytes(DataFile("LedgerKeeper.dat"), test::Bytes(12, 0));
    // The short combined file makes the load return false, as any short file does, while the
    // accounts are still loaded.
    EXPECT_EQ(Load(false), Names{u"Mine"});
}

// An account file padded with zero units after its line to `size` bytes: the
// reader ends the text at the first zero, so only the size tells it apart.
test::Bytes PaddedAccountFile(const AccountRecord& record, std::size_t size)
{
    const std::u16string line = FormatAccountLine(record);
    // Each zero unit is 2 bytes, so the file is padded to exactly `size` bytes when size minus the
    // header is even. `size` must leave room for the line.
    const std::size_t units = (size - AccountFileHeader::kSize) / 2;
    return test::HandBuiltFile(line + std::u16string(units - line.size(), u'\0'), test::StoreFixture::kUser);
}

class HostileFileTest : public StoreLoadTest
{
protected:
    // A load or an open that waited would hang the test: the alarm ends it.
    void SetUp() override { ::alarm(60); }
    void TearDown() override { ::alarm(0); }
};

TEST_F(HostileFileTest, AFileLargerThanAnyAccountFileIsSkipped)
{
    test::WriteBytes(DataFile("1.dat"), PaddedAccountFile(Account(u"Largest", "1"), kMaxAccountFileBytes));
    // 2 bytes over the limit: the smallest padding step past a file that is exactly at the
    // maximum.
    test::WriteBytes(DataFile("2.dat"), PaddedAccountFile(Account(u"Too large", "2"), kMaxAccountFileBytes + 2));
    EXPECT_EQ(Load(), Names{u"Largest"});
}

TEST_F(HostileFileTest, AHugeSparseFileIsSkippedAndTheOthersLoad)
{
    PutAccount("1.dat", Account(u"One", "1"));
    test::WriteBytes(DataFile("big.dat"), {});
    // A sparse file of 100 GB takes almost no disk space, but a load that read it whole would
    // stall.
    std::filesystem::resize_file(DataFile("big.dat"), std::uintmax_t{100} * 1000 * 1000 * 1000);
    PutAccount("z.dat", Account(u"Zed", "z"));
    EXPECT_EQ(Load(), (Names{u"One", u"Zed"}));
    // The size is unchanged: the skip neither reads nor truncates the file.
    EXPECT_EQ(std::filesystem::file_size(DataFile("big.dat")), std::uintmax_t{100} * 1000 * 1000 * 1000);
}

TEST_F(HostileFileTest, FifosAreNeitherOpenedNorWaitedFor)
{
    PutAccount("1.dat", Account(u"One", "1"));
    ASSERT_EQ(::mkfifo(DataFile("fifo.dat").c_str(), 0600), 0);
    // A FIFO under the combined file's name, for the conversion that runs at start.
    ASSERT_EQ(::mkfifo(DataFile("LedgerKeeper.dat").c_str(), 0600), 0);
    // The start converts no combined file and loads the accounts.
    auto document = MakeDocument();
    // A FIFO is not converted. The start then loads the one account file.
    EXPECT_FALSE(document->Store().MigrateCombinedFile());
    EXPECT_TRUE(document->OnNewDocument());
    EXPECT_EQ(NamesOf(document->Accounts()), Names{u"One"});
    // A record whose stem names a FIFO reloads as it was.
    AccountRecord record = Account(u"Piped", "fifo");
    // A reload whose file is a FIFO returns true and leaves the record as it was, with no blocking
    // open.
    EXPECT_TRUE(document->Store().ReloadAccount(record));
    EXPECT_EQ(record.AccountName.view(), u"Piped");
    // Both FIFOs stay: they are no files of ours.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"1.dat", "LedgerKeeper.dat", "fifo.dat"}));
}

TEST_F(HostileFileTest, ALinkInTheDataFolderIsNotFollowed)
{
    const std::filesystem::path elsewhere = temp.path() / "elsewhere.dat";
    test::WriteBytes(elsewhere, WriteAccountFile(Account(u"Elsewhere", "linked"), kUser));
    PutAccount("1.dat", Account(u"One", "1"));
    // A symlink named like an account file, pointing outside the data folder, is not followed, so
    // only 1.dat loads.
    std::filesystem::create_symlink(elsewhere, DataFile("linked.dat"));
    EXPECT_EQ(Load(), Names{u"One"});
}

} // namespace
} // namespace lk
