// The commands of ledgerkeeper-cli on copies of an account's file: the mark of
// an account in conflict in list, search, show and --json; conflicts; resolve;
// and delete, which leaves no copy behind. In a protected store, a scrambled
// copy planted under a sync tool's conflict name is marked and kept only when
// the user says so.
#include "CliRunner.h"
#include "core/otp/TotpSlot.h"
#include "core/platform/UserName.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "core/store/FieldReadLimits.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>

namespace lk {
namespace {

// A sync tool's conflict name. The fixtures replace the four characters "STEM" with the stem of an
// account's file name.
constexpr std::string_view kCopy = "STEM.sync-conflict-20240131-235959-ABCDEFG.dat";

class ConflictCommandsTest : public ::testing::Test
{
protected:
    // Adds Bank and Mail to an unprotected store, then finds Bank's file and derives the name its
    // conflict copy will have.
    ConflictCommandsTest()
    {
        EXPECT_EQ(Cli({"add", "--name", "Bank", "--url", "https://bank.example", "--user", "anna", "--password",
                       "old-password", "--comment", "savings"})
                      .status,
                  0);
        EXPECT_EQ(
            Cli({"add", "--name", "Mail", "--url", "https://mail.example", "--user", "m", "--password", "pw"}).status,
            0);
        // File names are not the account names, so each file is read and parsed to find the one
        // holding Bank.
        for (const auto& file : test::FileNames(folders.data)) {
            if (Read(file).AccountName.view() == u"Bank") {
                bankFile = file;
            }
        }
        // Drops the last four characters of the file name. copyName then becomes that stem
        // followed by kCopy without its "STEM", so the copy sits beside Bank's file under a
        // conflict name.
        stem = bankFile.substr(0, bankFile.size() - 4);
        copyName = stem + std::string(kCopy.substr(4));
    }

    // Runs a command on the unprotected store with empty input.
    test::CliRun Cli(const std::vector<std::string>& words) { return test::RunCli(folders, words); }

    // Reads the file with the current user's name and parses the line. A parse failure fails the
    // test, but the record is still returned.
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
        // Written with the same user name as the account's own file, so the copy reads like a
        // second real version of Bank.
        test::WriteBytes(folders.data / copyName, WriteAccountFile(record, CurrentUserName()));
    }

    test::TempFolder temp;
    Folders folders = temp.folders();
    std::string bankFile;
    std::string stem;
    std::string copyName;
};

// Only the password differs here. list and search must name Bank once, with the mark, and show
// must print a Conflict line. With find equal to rfind, "inConflict" appears exactly once in list
// --json, so the two versions are not listed as two accounts. Mail must carry no such key.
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

// A copy that differs only in its use count is no conflict. The login writes Bank, and that write
// folds the copy in: the copy's file is gone, and the count of 6 shows that the copy's 5 was taken
// over and the login added one.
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
    // Versions are listed with the account's own file first. Passwords are shown masked, and Uses
    // is shown for each version.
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
    // rfind(prefix, 0) == 0 tests that the JSON starts with this prefix. "differs" names password
    // and comment but not the use count, which matches the text output.
    EXPECT_EQ(
        json.rfind("[\n  {\"name\": \"Bank\", \"differs\": [\"password\", \"comment\"], \"versions\": [{\"file\": \"" +
                       bankFile + "\", \"account\": {\"name\": \"Bank\"",
                   0),
        0U)
        << json;
    EXPECT_NE(json.find("{\"file\": \"" + copyName + "\""), std::string::npos) << json;
    // No "password": key may appear in the JSON, so no password value is ever written out.
    EXPECT_EQ(json.find("password\":"), std::string::npos) << json;
}

struct ResolveCase
{
    const char* name;
    // True keeps the conflict copy's version.
    bool keepCopy;    // else keep both
    // Only read when keepCopy is false. When both are false, both versions are kept.
    bool keepOwnFile; // with keepCopy false and this true: keep the account's own file
};

class ResolveTable : public ConflictCommandsTest, public ::testing::WithParamInterface<ResolveCase>
{};

TEST_P(ResolveTable, SettlesTheConflictKeepingWhatWasChosen)
{
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    const ResolveCase& c = GetParam();
    // --keep takes a version's file name, or the word "both".
    const std::string keep = c.keepCopy ? copyName : c.keepOwnFile ? bankFile : "both";
    const test::CliRun run = Cli({"resolve", "Bank", "--keep", keep});
    EXPECT_EQ(run.status, 0) << run.err;
    // Every outcome removes the copy's file and ends the conflict. Which comment survives shows
    // which version was kept.
    EXPECT_FALSE(std::filesystem::exists(folders.data / copyName));
    EXPECT_EQ(Cli({"conflicts"}).out, "");
    if (c.keepCopy) {
        EXPECT_EQ(Read(bankFile).Comment.str(), u"changed on the laptop");
    } else if (c.keepOwnFile) {
        EXPECT_EQ(Read(bankFile).Comment.str(), u"savings");
    } else {
        // Keeping both turns the copy into a separate account named "Bank (2)".
        EXPECT_EQ(Cli({"list", "--order", "alphabet"}).out, "Bank\nBank (2)\nMail\n");
    }
    EXPECT_EQ(run.err, c.keepCopy || c.keepOwnFile
                           ? "Kept the version of \"Bank\" in \"" + keep + "\"; the other version was removed.\n"
                           : std::string("Kept both versions of \"Bank\": the other one is now \"Bank (2)\".\n"));
}

INSTANTIATE_TEST_SUITE_P(Resolve, ResolveTable,
                         ::testing::Values(ResolveCase{"keepTheCopy", true, false},
                                           ResolveCase{"keepTheOwnFile", false, true},
                                           ResolveCase{"keepBoth", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three refusals: Mail has no conflict (status 1); "other copy.dat" is not a version, and the
// error lists the real versions; and --keep is missing, which is wrong usage (status 2). The copy
// must still exist after all three.
TEST_F(ConflictCommandsTest, ResolveRefusesWhatIsNoConflictOrNoVersion)
{
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    const test::CliRun mail = Cli({"resolve", "Mail", "--keep", "both"});
    EXPECT_EQ(mail.status, 1);
    EXPECT_EQ(mail.err, "ledgerkeeper-cli: no account named Mail is in conflict\n");
    const test::CliRun other = Cli({"resolve", "Bank", "--keep", "other copy.dat"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(other.err, "ledgerkeeper-cli: \"other copy.dat\" is not one of its versions: \"" + bankFile + "\", \"" +
                             copyName + "\"\n");
    EXPECT_EQ(Cli({"resolve", "Bank"}).status, 2);
    EXPECT_TRUE(std::filesystem::exists(folders.data / copyName));
}

TEST_F(ConflictCommandsTest, ATwoFactorSecretInOneVersionIsToldWithoutTheSecret)
{
    constexpr std::string_view kSecret = "JBFHX9CSUMMI2IFV";
    PutCopy([&](AccountRecord& record) {
        TotpSetup setup;
        setup.Secret = kSecret;
        EXPECT_EQ(StoreTotpSecret(record, setup), std::nullopt);
    });
    // Only "set" or "not set" is shown for the two-factor code. The use counts are equal, so both
    // print 0.
    EXPECT_EQ(Cli({"conflicts"}).out, "Bank\n"
                                      "  " +
                                          bankFile +
                                          " (the account's own file)\n"
                                          "    Two-factor code: not set\n"
                                          "    Uses: 0\n"
                                          "  " +
                                          copyName +
                                          "\n"
                                          "    Two-factor code: set\n"
                                          "    Uses: 0\n");
    const std::string json = Cli({"conflicts", "--json"}).out;
    EXPECT_NE(json.find("\"differs\": [\"twoFactor\"]"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"file\": \"" + bankFile + "\", \"twoFactor\": \"not set\", \"account\": "),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"file\": \"" + copyName + "\", \"twoFactor\": \"set\", \"account\": "), std::string::npos)
        << json;
    // The secret itself must appear nowhere in the JSON.
    EXPECT_EQ(json.find(kSecret), std::string::npos) << json;
}

// A name that fills the name box: the copy's is cut to make room for the
// number, and each of the two is reached by its name.
TEST_F(ConflictCommandsTest, KeepBothGivesACopyOfAFullLengthNameANameOfItsOwn)
{
    // `numbered` is four characters shorter than the limit before " (2)" is added, so it is
    // exactly kAccountBoxLimit long. With a limit of 10 it would be six 'f's followed by " (2)".
    const std::string full(kAccountBoxLimit, 'f');
    const std::string numbered = std::string(kAccountBoxLimit - 4, 'f') + " (2)";
    // Bank is renamed before the copy is written. PutCopy reads Bank's file, so the copy carries
    // the full-length name too.
    ASSERT_EQ(Cli({"edit", "Bank", "--name", full, "--yes"}).status, 0);
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    const test::CliRun run = Cli({"resolve", full, "--keep", "both"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "Kept both versions of \"" + full + "\": the other one is now \"" + numbered + "\".\n");
    // Each version is reached by its own name: the original keeps "savings" and the numbered one
    // has the copy's comment.
    EXPECT_NE(Cli({"show", full}).out.find("\nComment: savings\n"), std::string::npos);
    EXPECT_NE(Cli({"show", numbered}).out.find("\nComment: changed on the laptop\n"), std::string::npos);
}

TEST_F(ConflictCommandsTest, DeleteRemovesTheCopiesAndNamesAFileThatStays)
{
    PutCopy([](AccountRecord& record) { record.Comment = u"changed on the laptop"; });
    // A second copy under a name that is no conflict name. The delete must remove it as well, as
    // checked below.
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
        EXPECT_NE(err.str().find("ledgerkeeper-cli: \"" + copyName +
                                 "\" could not be removed; it stays in the data folder\n"),
                  std::string::npos)
            << err.str();
    }
    EXPECT_FALSE(std::filesystem::exists(folders.data / backup));
    // The directory is removed by hand afterwards. The listing then holds only Mail, which shows
    // Bank and its copies are gone.
    std::filesystem::remove(folders.data / copyName);
    EXPECT_EQ(Cli({"list"}).out, "Mail\n");
}

// A protected store with Forum in it, and beside Forum's file a scrambled one
// under a sync tool's conflict name: someone else's login, with a use count
// that would put it first.
class PlantedCopyTest : public ::testing::Test
{
protected:
    // Forum is added while the store is unprotected, and its record is read. Then the store is
    // protected. The changed record is written afterwards with WriteAccountFile, the way an
    // unprotected store writes, so it sits beside a protected store as the version that is not
    // protected.
    PlantedCopyTest()
    {
        EXPECT_EQ(Cli({"add", "--name", "Forum", "--url", "https://forum.example", "--user", "anna", "--password",
                       "annas-password"})
                      .status,
                  0);
        const std::vector<std::string> files = test::FileNames(folders.data);
        EXPECT_EQ(files.size(), 1U);
        forumFile = files.front();
        AccountRecord planted;
        EXPECT_TRUE(ParseAccountLine(ReadAccountFile(test::ReadBytes(folders.data / forumFile), CurrentUserName()).text,
                                     planted));
        // Protect reads the master password, "master", from the input that Cli puts first.
        EXPECT_EQ(Cli({"protect"}, "").status, 0);
        planted.Slots[kUserNameSlot].Value = "attacker";
        planted.Slots[kPasswordSlot].Value = "attackers-password";
        // A use count far above Forum's, so that ordering by use would put this version first.
        planted.UseCount = 9999;
        plantedFile = forumFile.substr(0, forumFile.size() - 4) + std::string(kCopy.substr(4));
        test::WriteBytes(folders.data / plantedFile, WriteAccountFile(planted, CurrentUserName()));
    }

    // Every command of a protected store reads the master password first.
    test::CliRun Cli(const std::vector<std::string>& words, const std::string& input = "")
    {
        // The master password always comes first; a command's own input follows it.
        return test::RunCliWithMasterInput(folders, words, "master\n" + input);
    }

    test::TempFolder temp;
    Folders folders = temp.folders();
    std::string forumFile;
    std::string plantedFile;
};

TEST_F(PlantedCopyTest, ConflictsMarksTheVersionThatIsNotProtected)
{
    const test::CliRun run = Cli({"conflicts"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("  " + forumFile + " (the account's own file)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  " + plantedFile + " (not protected)\n"), std::string::npos) << run.out;
    const std::string json = Cli({"conflicts", "--json"}).out;
    const std::size_t planted = json.find("{\"file\": \"" + plantedFile + "\"");
    ASSERT_NE(planted, std::string::npos) << json;
    // The first "notProtected" must lie at or after the planted version's entry. So only that
    // version carries the mark, and the own file's version does not.
    EXPECT_EQ(json.find("\"notProtected\": true"), json.find("\"notProtected\": true", planted)) << json;
    EXPECT_NE(json.find("\"notProtected\": true"), std::string::npos) << json;
}

struct PlantedResolveCase
{
    const char* name;
    const char* keep; // "own", "planted" or "both"
    bool yes;
    int status;
    std::string list;
};

class PlantedResolveTable : public PlantedCopyTest, public ::testing::WithParamInterface<PlantedResolveCase>
{};

TEST_P(PlantedResolveTable, KeepsThePlantedVersionOnlyWithYesAndAsItIs)
{
    const PlantedResolveCase& c = GetParam();
    // Maps the row's word to the version's file name; "both" stays as it is.
    const std::string keep = c.keep == std::string_view("own")       ? forumFile
                             : c.keep == std::string_view("planted") ? plantedFile
                                                                     : "both";
    // A snapshot of every account file's bytes, used to show that a refused resolve changes
    // nothing.
    const auto before = test::AccountFileBytes(folders.data);
    std::vector<std::string> words{"resolve", "Forum", "--keep", keep};
    if (c.yes) {
        words.emplace_back("--yes");
    }
    const test::CliRun run = Cli(words);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Without --yes, keeping the planted version, alone or with the other, is refused with status
    // 1. The message names the file and --yes, and the files stay byte for byte as they were.
    if (c.status != 0) {
        EXPECT_NE(run.err.find("Not resolved: \"" + plantedFile + "\" is not protected"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--yes"), std::string::npos) << run.err;
        EXPECT_EQ(test::AccountFileBytes(folders.data), before);
    }
    // The listing shows the outcome. A refusal leaves Forum in conflict, while a kept planted
    // version is marked "(not protected)", also when it becomes "Forum (2)".
    EXPECT_EQ(Cli({"list", "--order", "alphabet"}).out, c.list);
}

INSTANTIATE_TEST_SUITE_P(
    Resolve, PlantedResolveTable,
    ::testing::Values(PlantedResolveCase{"ownFile", "own", false, 0, "Forum\n"},
                      PlantedResolveCase{"plantedWithoutYes", "planted", false, 1, "Forum (in conflict)\n"},
                      PlantedResolveCase{"bothWithoutYes", "both", false, 1, "Forum (in conflict)\n"},
                      PlantedResolveCase{"plantedWithYes", "planted", true, 0, "Forum (not protected)\n"},
                      PlantedResolveCase{"bothWithYes", "both", true, 0, "Forum\nForum (2) (not protected)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
