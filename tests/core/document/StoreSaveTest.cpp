/*
 * Checks how the store's SaveAccount writes each account to its own file in the data folder. A new
 * account gets a generated stem of digits. A given stem names the file, unless it could reach
 * outside the folder or would be LedgerKeeper, in which case it is replaced. Saving again rewrites
 * the same file. A failed save leaves the old file and no temporary file behind. FileSizeLimit
 * lowers the process's file-size limit so that a write fails partway, and each test starts from a
 * fresh document made by the fixture.
 */
#include "core/document/StoreFixture.h"
#include "core/store/AccountLine.h"
#include "core/store/FileStem.h"
#include "core/store/HandBuiltFile.h"

#include <csignal>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace lk {
namespace {

// Holds the size of every file this process writes below `bytes` for as long as
// it lives: writes past it fail, for root too, which permissions cannot do.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first, because its default action ends the process; ignored, a write past
    // the limit fails with an error the store can report instead. The old handler and limit are
    // kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes)
    {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered and the hard limit is copied unchanged, so the destructor
        // can raise the soft limit back without privileges.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the handler, so no write meets the low limit while the default
    // signal action is back in place.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // Not copyable, so exactly one object restores the saved limit and handler.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// An empty stem is rejected, so a stem that was never assigned cannot pass as generated.
bool AllDigits(std::string_view stem)
{
    return !stem.empty() && stem.find_first_not_of("0123456789") == std::string_view::npos;
}

class StoreSaveTest : public test::StoreFixture
{
protected:
    std::unique_ptr<CReaderDoc> document = MakeDocument();
};

TEST_F(StoreSaveTest, ANewAccountGetsAStemOfDigitsAndItsFile)
{
    AccountRecord record = Account(u"New");
    ASSERT_TRUE(document->Store().SaveAccount(record));
    const std::string stem = record.FileStem.str();
    EXPECT_TRUE(AllDigits(stem)) << stem;
    // A generated stem is at most twenty characters.
    EXPECT_LE(stem.size(), 20u);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{stem + ".dat"});
    EXPECT_EQ(test::ReadBytes(DataFile(stem + ".dat")), WriteAccountFile(record, kUser));
    struct stat info
    {};
    ::stat(DataFile(stem + ".dat").c_str(), &info);
    // Masking with 0777 drops the file-type bits, so the file must be readable and writable by its
    // owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(StoreSaveTest, SavingAgainRewritesTheSameFileToItsNewLength)
{
    AccountRecord record = Account(u"Again");
    // A 300-unit comment makes the first file longer than the second, so a rewrite that did not
    // shorten the file would leave an old tail.
    record.Comment = std::u16string(300, u'c');
    ASSERT_TRUE(document->Store().SaveAccount(record));
    const std::string stem = record.FileStem.str();
    record.Comment = u"short";
    ASSERT_TRUE(document->Store().SaveAccount(record));
    EXPECT_EQ(record.FileStem.view(), stem);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{stem + ".dat"});
    const std::size_t units = FormatAccountLine(record).size();
    // The file is 36 bytes plus two bytes per UTF-16 unit of the account's line, so an exact size
    // shows the short save truncated the long one.
    EXPECT_EQ(std::filesystem::file_size(DataFile(stem + ".dat")), 36 + 2 * units);
    EXPECT_EQ(test::ReadBytes(DataFile(stem + ".dat")), WriteAccountFile(record, kUser));
}

TEST_F(StoreSaveTest, AGivenStemNamesTheFile)
{
    AccountRecord record = Account(u"Named", "my account");
    ASSERT_TRUE(document->Store().SaveAccount(record));
    EXPECT_EQ(record.FileStem.view(), "my account");
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"my account.dat"});
}

TEST_F(StoreSaveTest, AStemThatWouldLeaveTheDataFolderIsReplaced)
{
    // These stems reach the parent folder, a subfolder, the folder's parent itself, and the legacy
    // combined file's name. Each one gets a digit stem instead, and the save still succeeds.
    for (const std::string_view stem : {"../escape", "sub/file", "..", "LedgerKeeper"}) {
        AccountRecord record = Account(u"Evil", stem);
        ASSERT_TRUE(document->Store().SaveAccount(record)) << stem;
        EXPECT_TRUE(AllDigits(record.FileStem.view())) << stem;
    }
    // Four files show that each replacement got a stem of its own.
    EXPECT_EQ(DataFiles().size(), 4u);
    EXPECT_FALSE(std::filesystem::exists(folders.product / "escape.dat"));
    EXPECT_FALSE(std::filesystem::exists(DataFile("LedgerKeeper.dat")));
}

TEST_F(StoreSaveTest, ManyNewAccountsInARowGetDistinctFiles)
{
    std::set<std::string> stems;
    // A hundred saves back to back must still give a hundred distinct stems and files.
    for (int i = 0; i < 100; ++i) {
        AccountRecord record = Account(u"Batch");
        ASSERT_TRUE(document->Store().SaveAccount(record));
        stems.insert(record.FileStem.str());
    }
    EXPECT_EQ(stems.size(), 100u);
    EXPECT_EQ(DataFiles().size(), 100u);
}

TEST_F(StoreSaveTest, AFailedWriteLeavesTheOldFile)
{
    AccountRecord record = Account(u"Kept", "kept");
    ASSERT_TRUE(document->Store().SaveAccount(record));
    const test::Bytes before = test::ReadBytes(DataFile("kept.dat"));
    record.Comment = std::u16string(500, u'x');
    {
        // The limit allows only 10 bytes more than the old file, while the 500-unit comment needs
        // far more. The save fails partway, and the scope ends the limit before the checks read
        // the file.
        const FileSizeLimit limit(before.size() + 10);
        EXPECT_FALSE(document->Store().SaveAccount(record));
    }
    EXPECT_EQ(test::ReadBytes(DataFile("kept.dat")), before);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"kept.dat"});
}

TEST_F(StoreSaveTest, AFolderInTheFilesPlaceFailsTheSave)
{
    // A folder where the file should go makes the save fail, and the folder is left in place.
    std::filesystem::create_directory(DataFile("blocked.dat"));
    AccountRecord record = Account(u"Blocked", "blocked");
    EXPECT_FALSE(document->Store().SaveAccount(record));
    EXPECT_TRUE(std::filesystem::is_directory(DataFile("blocked.dat")));
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"blocked.dat"});
}

TEST_F(StoreSaveTest, ADataFolderReplacedByAFileFailsTheSaveAndTheRecordKeepsItsNewStem)
{
    // The data folder becomes a one-byte file. The stem is assigned before the write fails, so the
    // record keeps its new digit stem, and the file is untouched.
    std::filesystem::remove(folders.data);
    test::WriteBytes(folders.data, {'f'});
    AccountRecord record = Account(u"Nowhere");
    EXPECT_FALSE(document->Store().SaveAccount(record));
    EXPECT_TRUE(AllDigits(record.FileStem.view()));
    EXPECT_EQ(test::ReadBytes(folders.data), test::Bytes{'f'});
}

TEST_F(StoreSaveTest, NoTemporaryFileIsLeftBehind)
{
    for (int i = 0; i < 5; ++i) {
        // The same stem is saved five times, each time with a different use count, so every save
        // replaces an existing file.
        AccountRecord record = Account(u"Tidy", "tidy");
        record.UseCount = static_cast<std::uint32_t>(i);
        ASSERT_TRUE(document->Store().SaveAccount(record));
    }
    EXPECT_EQ(test::FileNames(folders.data), std::vector<std::string>{"tidy.dat"});
    // The product folder holds only its Account entry, so no temporary file is left beside the
    // data folder either.
    EXPECT_EQ(test::FileNames(folders.product), std::vector<std::string>{"Account"});
}

TEST_F(StoreSaveTest, ASavedAccountLoadsBack)
{
    // A comma in the name, and a CRLF and commas in the comment, must come back unchanged from the
    // line format on load.
    AccountRecord record = Account(u"Round, trip");
    record.Comment = u"with\r\nlines, and commas";
    record.UseCount = 3;
    ASSERT_TRUE(document->Store().SaveAccount(record));
    AccountList list;
    EXPECT_TRUE(document->Store().LoadAllAccounts(list));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(IsSameAccount(*list.GetAt(0), record));
    EXPECT_EQ(list.GetAt(0)->FileStem, record.FileStem);
    EXPECT_EQ(list.GetAt(0)->UseCount, 3u);
}

} // namespace
} // namespace lk
