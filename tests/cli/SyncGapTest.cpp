// A sync tool replaces an account's file by removing it and renaming the new
// version in a moment later; a command that looks in that moment waits for it
// once instead of calling the account missing.
#include "CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace lk {
namespace {

class SyncGapTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();
    int gapWaits = 0;

    void SetUp() override
    {
        ASSERT_EQ(test::RunCli(folders, {"add", "--name", "GitHub", "--url", "https://github.example", "--user", "me",
                                         "--password", "pw"})
                      .status,
                  0);
        // Once listed, so that the commands after it may list from the account index.
        ASSERT_EQ(test::RunCli(folders, {"list"}).status, 0);
    }

    // Runs `words` on a store opened while the account's file is away (the sync
    // tool has removed it); the new version is renamed in while the command waits.
    test::CliRun RunInGap(const std::vector<std::string>& words)
    {
        const std::vector<std::string> files = test::FileNames(folders.data);
        EXPECT_EQ(files.size(), 1U);
        const std::filesystem::path file = folders.data / files.at(0);
        const std::filesystem::path newVersion = temp.path() / "new-version";
        std::filesystem::rename(file, newVersion);

        test::CliRun run;
        std::ostringstream out;
        std::ostringstream err;
        for (const auto& command : cli::AllCommands()) {
            if (command->Name() == words.at(0)) {
                cli::Store store(folders, err, std::nullopt, command->Opening());
                store.document.Store().SetSyncGapWait([&] {
                    ++gapWaits;
                    std::error_code ignored;
                    std::filesystem::rename(newVersion, file, ignored);
                });
                run.status = test::ExecuteCommand(*command, store, words, out, err);
            }
        }
        run.out = out.str();
        run.err = err.str();
        return run;
    }
};

class SyncGapCommandTest : public SyncGapTest, public ::testing::WithParamInterface<std::vector<std::string>>
{};

TEST_P(SyncGapCommandTest, TheAccountIsFoundAfterOneMoreLook)
{
    const test::CliRun run = RunInGap(GetParam());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("GitHub"), std::string::npos) << run.out;
    EXPECT_EQ(gapWaits, 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, SyncGapCommandTest,
                         ::testing::Values(std::vector<std::string>{"show", "GitHub"},
                                           std::vector<std::string>{"login", "GitHub", "--no-open"}));

TEST_F(SyncGapTest, AnAccountThatStaysMissingIsReportedAfterOneWait)
{
    const test::CliRun run = RunInGap({"show", "Nobody"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ledgerkeeper-cli: No account named \"Nobody\".\n");
    EXPECT_EQ(gapWaits, 1);
}

} // namespace
} // namespace lk
