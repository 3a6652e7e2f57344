// The account commands of ledgerkeeper-cli, run in this process on a store of
// their own: show, add, login, delete, export, import and print.
#include "CliRunner.h"
#include "core/platform/UserName.h"
#include "support/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string_view>
#include <thread>

namespace lk {
namespace {

// An account file built here byte by byte, apart from the program's writer: the
// inverted header, then the line scrambled with the user's name.
std::vector<std::uint8_t> HandBuiltAccountFile(std::u16string_view line)
{
    const std::u16string key = CurrentUserName();
    // 36 header bytes: 4 zero bytes, the 16-byte marker at offsets 4 to 19, and up to 16 bytes of
    // the user name at offsets 20 to 35, left zero where the name is shorter.
    std::vector<std::uint8_t> bytes(36, 0);
    const std::string marker = "__LedgerKeeper__";
    std::copy(marker.begin(), marker.end(), bytes.begin() + 4);
    for (std::size_t i = 0; i < key.size() && i < 16; ++i) {
        // Only the low byte of each name unit goes into the header, and only the first 16 units,
        // though the whole name scrambles the line below.
        bytes[20 + i] = static_cast<std::uint8_t>(key[i]); // user names here are ASCII
    }
    // Every header byte is inverted, so the leading bytes and the padding become 0xFF.
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(~b);
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Unit i is XORed with name unit i modulo the name's length: with name "ab", a three-unit
        // line gives line[0]^'a', line[1]^'b', line[2]^'a'. An empty name leaves the line as it
        // is.
        const char16_t unit = key.empty() ? line[i] : static_cast<char16_t>(line[i] ^ key[i % key.size()]);
        // Each 16-bit unit is written low byte first.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// The same little-endian layout as the file body, without the XOR, as in export and import files.
std::string Utf16Le(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string AsString(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Two accounts as another writer made them. Beta's comment holds a line break
// and its password a character beyond ASCII.
const std::u16string kAlphaLine = u",Alpha,https://alpha.example,,a,,0,5,9,,2,1,,,pw1,0,,,me,0,,,,0,,,,note,\n";
const std::u16string kBetaLine = u",B\u00EAta,beta.example,,b,,1,1,9,,1,1,,Code,p\u00E4ss,0,,,,0,,,,0,,,,l1\r\nl2,\n";

class TransferCommandsTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();

    void SetUp() override
    {
        // 28 commas mean 29 fields per line; a mistyped constant fails here before any test relies
        // on it.
        ASSERT_EQ(std::count(kAlphaLine.begin(), kAlphaLine.end(), u','), 28);
        ASSERT_EQ(std::count(kBetaLine.begin(), kBetaLine.end(), u','), 28);
    }

    // Both accounts are written under the stems a and b without going through the tool, so the
    // commands read files they did not write.
    void WriteIndependentStore()
    {
        test::WriteBytes(folders.data / "a.dat", HandBuiltAccountFile(kAlphaLine));
        test::WriteBytes(folders.data / "b.dat", HandBuiltAccountFile(kBetaLine));
    }

    test::CliRun Cli(const std::vector<std::string>& words) { return test::RunCli(folders, words); }

    std::vector<std::string> DataFiles() const { return test::FileNames(folders.data); }
};

TEST_F(TransferCommandsTest, ShowPrintsTheFormsBoxes)
{
    WriteIndependentStore();
    test::CliRun run = Cli({"show", "Alpha"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Account: Alpha\nURL: https://alpha.example\nUser Name: me\nAccount ID: \n"
                       "Password: ********\nComment: note\nUses: 5\n");
    // The name is passed as UTF-8 bytes; with --password the password is shown, and the comment
    // keeps its \r\n.
    run = Cli({"show", "B\xC3\xAAta", "--password"});
    EXPECT_EQ(run.out, "Account: B\xC3\xAAta\nURL: beta.example\nUser Name: \nAccount ID: \n"
                       "Password: p\xC3\xA4ss\nComment: l1\r\nl2\nUses: 1\n");
    // Looking up with another letter case finds nothing: exit 1 and no output.
    run = Cli({"show", "alpha"});
    EXPECT_EQ(run.status, 1) << "names are compared exactly";
    EXPECT_EQ(run.out, "");
}

TEST_F(TransferCommandsTest, AddFollowsTheNewAccountRules)
{
    // Without --url nothing is saved. With a URL and a password but no user name, the invalid
    // login question is answered No on standard error; --yes answers it Yes.
    test::CliRun run = Cli({"add", "--name", "Mail", "--user", "me", "--password", "pw"});
    EXPECT_EQ(run.status, 1) << "no URL";
    EXPECT_TRUE(DataFiles().empty());

    run = Cli({"add", "--name", "Mail", "--url", "mail.example", "--password", "pw"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Invalid login information... Save anyway? No"), std::string::npos) << run.err;
    EXPECT_TRUE(DataFiles().empty());

    run = Cli({"add", "--name", "Mail", "--url", "mail.example", "--password", "pw", "--yes"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DataFiles().size(), 1U);

    // A URL, an account ID and a password count as two login fields, so no question is asked and
    // standard error stays empty; the comma inside the comment survives.
    run =
        Cli({"add", "--name", "Bank", "--url", "bank.example", "--id", "4711", "--password", "s", "--comment", "a, b"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "") << "two login fields: no question";
    run = Cli({"show", "Bank", "--password"});
    EXPECT_EQ(run.out, "Account: Bank\nURL: bank.example\nUser Name: \nAccount ID: 4711\nPassword: s\n"
                       "Comment: a, b\nUses: 0\n")
        << "the slots in use reach the account ID's slot 2";
}

// A stand-in for the desktop's opener, found first on PATH, that notes what it was given.
class OpenerTest : public TransferCommandsTest
{
protected:
    // The opener script appends each argument here without a newline, so two opens give one joined
    // string.
    std::filesystem::path opened = temp.path() / "opened";
    // Kept so TearDown can put PATH back; an unset PATH comes back as an empty one.
    std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";

    void SetUp() override
    {
        TransferCommandsTest::SetUp();
        const std::filesystem::path bin = temp.path() / "bin";
        const std::string script = "#!/bin/sh\nprintf '%s' \"$1\" >> '" + opened.string() + "'\n";
        test::WriteBytes(bin / "xdg-open", std::vector<std::uint8_t>(script.begin(), script.end()));
        // Without execute permission the script could not be run in place of the system opener.
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { ::setenv("PATH", oldPath.c_str(), 1); }

    // What the opener was given, once it has noted as much as `expected`: the
    // opener runs apart from the command, which does not wait for it.
    std::string Opened(std::string_view expected) const
    {
        // Polls every 10 ms, at most 1500 times (about 15 seconds), until the file holds at least
        // as many bytes as expected; it then returns whatever is there, or an empty string when no
        // file appeared.
        for (int tries = 0; tries < 1500; ++tries) {
            if (std::filesystem::exists(opened) && std::filesystem::file_size(opened) >= expected.size()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::filesystem::exists(opened) ? AsString(test::ReadBytes(opened)) : std::string();
    }
};

TEST_F(OpenerTest, LoginCountsSavesPrintsAndOpens)
{
    WriteIndependentStore();
    // login prints the URL with LedgerAt and the account name, hands it to the opener, and raises
    // Alpha's Uses from 5 to 6 in its saved file.
    test::CliRun run = Cli({"login", "Alpha"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "https://alpha.example?LedgerAt=Alpha\n");
    EXPECT_EQ(Opened("https://alpha.example?LedgerAt=Alpha"), "https://alpha.example?LedgerAt=Alpha");
    EXPECT_NE(Cli({"show", "Alpha"}).out.find("Uses: 6\n"), std::string::npos);

    run = Cli({"login", "B\xC3\xAAta"});
    EXPECT_EQ(run.out, "beta.example?LedgerAt=B%C3%AAta\n");
    const std::string both = "https://alpha.example?LedgerAt=Alpha"
                             "http://beta.example?LedgerAt=B%C3%AAta";
    EXPECT_EQ(Opened(both), both);
}

TEST_F(OpenerTest, LoginWithoutOpeningOpensNothing)
{
    WriteIndependentStore();
    // --no-open still prints the URL and still counts the use.
    const test::CliRun run = Cli({"login", "Alpha", "--no-open"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "https://alpha.example?LedgerAt=Alpha\n");
    EXPECT_FALSE(std::filesystem::exists(opened));
    EXPECT_NE(Cli({"show", "Alpha"}).out.find("Uses: 6\n"), std::string::npos);
}

TEST_F(OpenerTest, LoginNeverOpensALocalProgram)
{
    // A javascript: URL is printed like any other, but the opener never runs; an unknown name
    // exits 1.
    ASSERT_EQ(Cli({"add", "--name", "Evil", "--url", "javascript:alert(1)", "--user", "a", "--password", "b"}).status,
              0);
    const test::CliRun run = Cli({"login", "Evil"});
    EXPECT_EQ(run.out, "javascript:alert(1)?LedgerAt=Evil\n");
    EXPECT_FALSE(std::filesystem::exists(opened));
    EXPECT_EQ(Cli({"login", "Nobody"}).status, 1);
}

TEST_F(TransferCommandsTest, DeleteAsksAndNeedsYes)
{
    WriteIndependentStore();
    // Without --yes the question is answered No on standard error and both files stay; deleting
    // the same account a second time fails because it is gone.
    test::CliRun run = Cli({"delete", "Alpha"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Are you sure that you want to delete this account? No (--yes answers Yes)"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"a.dat", "b.dat"}));
    run = Cli({"delete", "Alpha", "--yes"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"b.dat"});
    EXPECT_EQ(Cli({"delete", "Alpha", "--yes"}).status, 1);
}

TEST_F(TransferCommandsTest, PrintGivesTheListingBytesAndLeavesNoFile)
{
    WriteIndependentStore();
    // The listing uses \r\n line ends and a dashed line before each account; each slot line is the
    // slot's label, a tab and its value, and Beta's comment keeps its own \r\n.
    const test::CliRun run = Cli({"print"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\r\n=== LedgerKeeper Account List Start ===\r\n\r\n"
                       "\r\n----------------------------------------------\r\n"
                       "Account Name:\tAlpha\r\n"
                       "Account URL:\thttps://alpha.example"
                       "\r\n:\tpw1"
                       "\r\n:\tme"
                       "\r\nAccount Note:     note\r\n"
                       "\r\n----------------------------------------------\r\n"
                       "Account Name:\tB\xC3\xAAta\r\n"
                       "Account URL:\tbeta.example"
                       "\r\nCode:\tp\xC3\xA4ss"
                       "\r\nAccount Note:     l1\r\nl2\r\n"
                       "\r\n\r\n=== LedgerKeeper Account List End ===\r\n\r\n");
    // Only the two account files remain, so print leaves no file of its own in the data folder.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"a.dat", "b.dat"})) << "the listing file is gone";
}

TEST_F(TransferCommandsTest, ExportWritesTheLinesOfTheStore)
{
    WriteIndependentStore();
    const std::filesystem::path file = temp.path() / "out.txt";
    const test::CliRun run = Cli({"export", file.string()});
    EXPECT_EQ(run.status, 0);
    // Alpha first (more uses); Beta's line break is carried inside its field.
    EXPECT_EQ(
        AsString(test::ReadBytes(file)),
        Utf16Le(kAlphaLine + u",B\u00EAta,beta.example,,b,,1,1,9,,1,1,,Code,p\u00E4ss,0,,,,0,,,,0,,,,l1\r\uE00Al2,\n"));
}

TEST_F(TransferCommandsTest, ExportAndImportRefuseTheDataFolder)
{
    WriteIndependentStore();
    // The data folder is refused both as an export target and as an import source, each with its
    // own message; a file that does not exist is refused too.
    test::CliRun run = Cli({"export", folders.data.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("LedgerKeeper file is selected. Please retry..."), std::string::npos);
    run = Cli({"import", folders.data.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Invalid selection to LedgerKeeper import file. Please retry..."), std::string::npos);
    run = Cli({"import", (temp.path() / "missing.txt").string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("The import file could not be read."), std::string::npos);
}

TEST_F(TransferCommandsTest, ImportAddsWhatTheStoreLacks)
{
    const std::filesystem::path file = temp.path() / "in.txt";
    // The import text is Alpha's line plus Beta's line with its comment written as export writes
    // it; show gives that comment back with \r\n.
    const std::string text = Utf16Le(kAlphaLine + kBetaLine.substr(0, kBetaLine.find(u"l1")) + u"l1\r\uE00Al2,\n");
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_EQ(Cli({"import", file.string()}).status, 0);
    // The files take the stems a and b from the lines.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"a.dat", "b.dat"})) << "each line keeps its stem";
    EXPECT_EQ(Cli({"show", "B\xC3\xAAta"}).out.find("Comment: l1\r\nl2\n") != std::string::npos, true);
    // A second import of the same file adds nothing: still two files and two names.
    EXPECT_EQ(Cli({"import", file.string()}).status, 0);
    EXPECT_EQ(DataFiles().size(), 2U);
    EXPECT_EQ(Cli({"list"}).out, "Alpha\nB\xC3\xAAta\n");
}

TEST_F(TransferCommandsTest, ImportOfACsvFileSaysWhatItDidOnStandardError)
{
    const std::filesystem::path file = temp.path() / "passwords.csv";
    // The header row makes this a CSV file; the second row has neither a URL nor a user name and
    // is skipped.
    const std::string csv = "url,username,password,httpRealm\n"
                            "https://mail.example/in,me,pw,\n"
                            ",,lost,\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(csv.begin(), csv.end()));
    test::CliRun run = Cli({"import", file.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Imported 1 account; 1 row was skipped.\n");
    EXPECT_EQ(run.out, "");
    // With no name column, the account is found as mail.example, taken from its URL.
    EXPECT_EQ(Cli({"show", "mail.example", "--password"}).out,
              "Account: mail.example\nURL: https://mail.example/in\nUser Name: me\nAccount ID: \n"
              "Password: pw\nComment: \nUses: 0\n");
    run = Cli({"import", file.string()});
    EXPECT_EQ(run.status, 0);
    // On the second run the same row counts as already there instead of adding a copy.
    EXPECT_EQ(run.err, "Imported 0 accounts; 1 was already there; 1 row was skipped.\n");
}

TEST_F(TransferCommandsTest, ImportOfAFileOfNeitherFormatFails)
{
    const std::filesystem::path file = temp.path() / "notes.txt";
    const std::string text = "just some 8-bit notes\n";
    test::WriteBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
    const test::CliRun run = Cli({"import", file.string()});
    EXPECT_EQ(run.status, 1);
    // Plain 8-bit text without a header is neither format: exit 1 and no account file.
    EXPECT_EQ(run.err, "The file is neither an account export nor a CSV file with a header.\n");
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(TransferCommandsTest, ExportAsCsvWritesTheAccountsAsRows)
{
    WriteIndependentStore();
    const std::filesystem::path file = temp.path() / "out.csv";
    const test::CliRun run = Cli({"export", "--csv", file.string()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // Beta's single slot in use is its password: its user name field is not shown.
    EXPECT_EQ(AsString(test::ReadBytes(file)), "name,url,username,password,note\r\n"
                                               "Alpha,https://alpha.example,me,pw1,note\r\n"
                                               "B\xC3\xAAta,beta.example,,p\xC3\xA4ss,\"l1\r\nl2\"\r\n");
    // A CSV export into the data folder is refused as well.
    EXPECT_EQ(Cli({"export", "--csv", folders.data.string()}).status, 1);
}

TEST_F(TransferCommandsTest, OnlyExportTakesCsv)
{
    // A Store is opened here directly; only import is run, with --csv, and it must throw
    // UsageError instead of returning a status.
    std::ostringstream out;
    std::ostringstream err;
    cli::Store store(folders, err);
    for (const auto& command : cli::AllCommands()) {
        if (command->Name() == "import") {
            EXPECT_THROW(command->Execute(store, {"--csv", (temp.path() / "x.csv").string()}, out, err),
                         cli::UsageError);
        }
    }
}

TEST_F(TransferCommandsTest, OnlyImportReadsTheStoreOnceUnderItsLock)
{
    WriteIndependentStore();
    for (const auto& command : cli::AllCommands()) {
        const bool merges = command->Name() == "import";
        // Opening() must be LockedForMerge for import and for no other command.
        EXPECT_EQ(command->Opening() == cli::StoreOpening::LockedForMerge, merges) << command->Name();
    }
    std::ostringstream err;
    // In merge mode the store reports the lock and has already read both accounts; a default store
    // holds no lock, and neither writes to err.
    const cli::Store merging(folders, err, std::nullopt, cli::StoreOpening::LockedForMerge);
    EXPECT_TRUE(merging.LockedForMerge());
    EXPECT_EQ(merging.document.Accounts().GetCount(), 2) << "read before the import compares with it";
    const cli::Store listing(folders, err);
    EXPECT_FALSE(listing.LockedForMerge());
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace lk
