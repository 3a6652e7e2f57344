// The commands of ledgerkeeper-cli on copies of an account's file: the mark of
// an account in conflict in list, search, show and --json; conflicts; resolve;
// and delete, which leaves no copy behind.
#include "CliRunner.h"
#include "core/platform/UserName.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>

namespace lk {
namespace {

constexpr std::string_view kCopy = "STEM.sync-conflict-20240131-235959-ABCDEFG.dat";

class ConflictCommandsTest : public ::testing::Test
{
protected:
    ConflictCommandsTest()
    {
        EXPECT_EQ(Cli({"add", "--name", "Bank", "--url", "https://bank.example", "--user", "anna", "--password",
                       "old-password", "--comment", "savings"})
                      .status,
                  0);
        EXPECT_EQ(
            Cli({"add", "--name", "Mail", "--url", "https://mail.example", "--user", "m", "--password", "pw"}).status,
            0);
        for (const auto& file : test::FileNames(folders.data)) {
            if (Read(file).AccountName.view() == u"Bank") {
                bankFile = file;
            }
        }
        stem = bankFile.substr(0, bankFile.size() - 4);
        copyName = stem + std::string(kCopy.substr(4));
    }

    test::CliRun Cli(const std::vector<std::string>& words) { return test::RunCli(folders, words); }

    AccountRecord Read(const std::string& fileName) const
    {
        AccountRecord record;
        const AccountFileContent content = ReadAccountFile(test::ReadBytes(folders.data / fileName), CurrentUserName());
        EXPECT_TRUE(ParseAccountLine(content.text, record)) << fileName;
        return record;
    }

    // Puts a copy of Bank's file beside it, changed as `change` says.
    void PutCopy(const std::function<void(AccountRecord&)>& change)
    {
        AccountRecord record = Read(bankFile);
        change(record);
        test::WriteBytes(folders.data / copyName, WriteAccountFile(record, CurrentUserName()));
    }

    test::TempFolder temp;
    Folders folders = temp.folders();
    std::string bankFile;
    std::string stem;
    std::string copyName;
};

TEST_F(ConflictCommandsTest, AnAccountInConflictIsListedOnceAndMarked)
{
    PutCopy([](AccountRecord& record) { record.Slots[kPasswordSlot].Value = "new-password"; });
    EXPECT_EQ(Cli({"list", "--order", "alphabet"}).out, "Bank (in conflict)\nMail\n");
    EXPECT_EQ(Cli({"search", "bank"}).out, "Bank (in conflict)\n");
    EXPECT_NE(Cli({"show", "Bank"}).out.find("\nConflict: "), std::string::npos);
    EXPECT_NE(Cli({"show", "Bank", "--json"}).out.find(", \"inConflict\": true}"), std::string::npos);
    const std::string json = Cli({"list", "--json"}).out;
    EXPECT_EQ(json.find("inConflict"), json.rfind("inConflict")) << json;
    EXPECT_EQ(Cli({"show", "Mail", "--json"}).out.find("inConflict"), std::string::npos);
}

TEST_F(ConflictCommandsTest, ACopyDifferingInUseCountOnlyIsNoConflictAndMergesAtTheNextWrite)
{
    PutCopy([](AccountRecord& record) { record.UseCount = 5; });
    EXPECT_EQ(Cli({"list", "--order", "alphabet"}).out, "Bank\nMail\n");
    EXPECT_EQ(Cli({"conflicts"}).out, "");
    EXPECT_EQ(Cli({"login", "Bank", "--no-open"}).status, 0);
    EXPECT_FALSE(std::filesystem::exists(folders.data / copyName));
    EXPECT_EQ(Read(bankFile).UseCount, 6U);
}

TEST_F(ConflictCommandsTest, ConflictsNamesTheVersionsAndWhatDiffers)
{
    PutCopy([](AccountRecord& record) {
        record.Slots[kPasswordSlot].Value = "new-password";
        record.Comment = u"changed on the laptop";
        record.UseCount = 4;
    });
    const test::CliRun run = Cli({"conflicts"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Bank\n"
                       "  " +
                           bankFile +
                           " (the account's own file)\n"
                           "    Password: ********\n"
                           "    Comment: savings\n"
                           "    Uses: 0\n"
                           "  " +
                           copyName +
                           "\n"
                           "    Password: ********\n"
                           "    Comment: changed on the laptop\n"
                           "    Uses: 4\n");
    const std::string json = Cli({"conflicts", "--json"}).out;
    EXPECT_EQ(
        json.rfind("[\n  {\"name\": \"Bank\", \"differs\": [\"password\", \"comment\"], \"versions\": [{\"file\": \"" +
                       bankFile + "\", \"account\": {\"name\": \"Bank\"",
                   0),
        0U)
        << json;
    EXPECT_NE(json.find("{\"file\": \"" + copyName + "\""), std::string::npos) << json;
    EXPECT_EQ(json.find("password\":"), std::string::npos) << json;
}

struct ResolveCase
{
    const char* name;
    bool keepCopy;    // else keep both
    bool keepOwnFile; // with keepCopy false and this true: keep the account's own file
};

class ResolveTable : public ConflictCommandsTest, public ::testing::WithParamInterface<ResolveCase>
{};

TEST_P(ResolveTable, SettlesTheConflictKeepingWhatWasChosen)
{
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    const ResolveCase& c = GetParam();
    const std::string keep = c.keepCopy ? copyName : c.keepOwnFile ? bankFile : "both";
    const test::CliRun run = Cli({"resolve", "Bank", "--keep", keep});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folders.data / copyName));
    EXPECT_EQ(Cli({"conflicts"}).out, "");
    if (c.keepCopy) {
        EXPECT_EQ(Read(bankFile).Comment.str(), u"changed on the laptop");
    } else if (c.keepOwnFile) {
        EXPECT_EQ(Read(bankFile).Comment.str(), u"savings");
    } else {
        EXPECT_EQ(Cli({"list", "--order", "alphabet"}).out, "Bank\nBank\nMail\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Resolve, ResolveTable,
                         ::testing::Values(ResolveCase{"keepTheCopy", true, false},
                                           ResolveCase{"keepTheOwnFile", false, true},
                                           ResolveCase{"keepBoth", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConflictCommandsTest, ResolveRefusesWhatIsNoConflictOrNoVersion)
{
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    const test::CliRun mail = Cli({"resolve", "Mail", "--keep", "both"});
    EXPECT_EQ(mail.status, 1);
    EXPECT_EQ(mail.err, "ledgerkeeper-cli: no account named Mail is in conflict\n");
    const test::CliRun other = Cli({"resolve", "Bank", "--keep", "other.dat"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "ledgerkeeper-cli: other.dat is not one of its versions: " + bankFile + " " + copyName + "\n");
    EXPECT_EQ(Cli({"resolve", "Bank"}).status, 2);
    EXPECT_TRUE(std::filesystem::exists(folders.data / copyName));
}

TEST_F(ConflictCommandsTest, DeleteRemovesTheCopiesAndNamesAFileThatStays)
{
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    const std::string backup = "backup copy.dat";
    test::WriteBytes(folders.data / backup, test::ReadBytes(folders.data / copyName));
    // Something that is no regular file where a copy was found stays.
    ASSERT_EQ(Cli({"list"}).status, 0);
    const std::vector<std::string> words{"delete", "Bank", "--yes"};
    {
        std::ostringstream out;
        std::ostringstream err;
        for (const auto& command : cli::AllCommands()) {
            if (command->Name() == "delete") {
                cli::Store store(folders, err);
                std::filesystem::remove(folders.data / copyName);
                std::filesystem::create_directory(folders.data / copyName);
                EXPECT_EQ(test::ExecuteCommand(*command, store, words, out, err), cli::kRefused);
            }
        }
        EXPECT_NE(
            err.str().find("ledgerkeeper-cli: " + copyName + " could not be removed; it stays in the data folder\n"),
            std::string::npos)
            << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(folders.data / backup));
    std::filesystem::remove(folders.data / copyName);
    EXPECT_EQ(Cli({"list"}).out, "Mail\n");
}

} // namespace
} // namespace lk
