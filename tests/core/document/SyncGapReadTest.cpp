// A sync tool replaces an account's file by removing it and renaming the new
// version in a moment later: a read of a listed account's file in that moment
// waits for it once.
#include "core/document/StoreFixture.h"

namespace lk {
namespace {

class SyncGapReadTest : public test::StoreFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folders.data);
        PutAccount("GitHub.dat", Account(u"GitHub"));
    }
};

TEST_F(SyncGapReadTest, AFileRenamedInDuringTheWaitIsRead)
{
    const auto document = MakeDocument();
    const std::filesystem::path newVersion = temp.path() / "new-version";
    std::filesystem::rename(DataFile("GitHub.dat"), newVersion);
    int waits = 0;
    document->Store().SetSyncGapWait([&] {
        ++waits;
        std::filesystem::rename(newVersion, DataFile("GitHub.dat"));
    });
    const std::optional<AccountRecord> read = document->Store().ReadListedAccount("GitHub.dat");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->AccountName.view(), u"GitHub");
    EXPECT_EQ(waits, 1);
}

TEST_F(SyncGapReadTest, AFileThatIsThereIsReadWithoutWaiting)
{
    const auto document = MakeDocument();
    int waits = 0;
    document->Store().SetSyncGapWait([&] { ++waits; });
    EXPECT_TRUE(document->Store().ReadListedAccount("GitHub.dat").has_value());
    EXPECT_FALSE(document->Store().ReadListedAccount("Other.dat").has_value());
    EXPECT_EQ(waits, 1) << "only the missing file is waited for, once";
}

} // namespace
} // namespace lk
