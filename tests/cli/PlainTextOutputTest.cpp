// print, export and export --csv of a protected store: they put every password
// in plain text, so they ask first, and without a terminal only --yes answers.
// The listing of a protected store never touches the disk. No export, of any
// store, writes into the data folder.
#include "CliRunner.h"
#include "core/protect/ProtectionKeyFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <map>

namespace lk {
namespace {

constexpr const char* kQuestion = "This file will hold every password in plain text. Continue?";

class PlainTextOutputTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();
    std::filesystem::path target = temp.path() / "out.txt";

    void SetUp() override
    {
        ASSERT_EQ(Cli({"add", "--name", "Bank", "--url", "https://bank.example", "--user", "anna", "--password",
                       "bank-secret"})
                      .status,
                  0);
    }

    // The master password "master" reaches protect through standard input; every later command on
    // the protected store is given the same line.
    void Protect() { ASSERT_EQ(Cli({"protect"}, "master\n").status, 0); }

    test::CliRun Cli(std::vector<std::string> words, const std::string& input = "")
    {
        for (std::string& word : words) {
            // "TARGET" becomes the output path in the temporary folder, outside the data folder.
            word = word == "TARGET" ? target.string() : word;
        }
        // Every command runs with input that can carry the master password, so the same helper
        // works before and after Protect().
        return test::RunCliWithMasterInput(folders, words, input);
    }

    std::vector<std::string> DataFiles() const { return test::FileNames(folders.data); }
};

// The ASCII characters of a file's bytes, whether UTF-8 or UTF-16 (where every
// other byte is zero).
std::string AsciiOf(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    for (const std::uint8_t byte : bytes) {
        // Dropping every zero byte turns the ASCII parts of a UTF-16 file into plain text, so one
        // find covers both encodings of an export.
        if (byte != 0) {
            text.push_back(static_cast<char>(byte));
        }
    }
    return text;
}

struct OutputCase
{
    const char* name;
    std::vector<std::string> words;
    bool toFile; // the passwords go to TARGET rather than to standard output
};

const OutputCase kOutputs[] = {
    {"Print", {"print"}, false},
    {"Export", {"export", "TARGET"}, true},
    {"ExportCsv", {"export", "--csv", "TARGET"}, true},
};

class PlainTextOutput : public PlainTextOutputTest, public testing::WithParamInterface<OutputCase>
{};

TEST_P(PlainTextOutput, OfAProtectedStoreWithoutATerminalNeedsYes)
{
    Protect();
    const auto files = DataFiles();
    // The master password is given but the plain-text question still needs --yes, so the command
    // exits 1 without writing the target or changing the data folder.
    const test::CliRun refused = Cli(GetParam().words, "master\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(std::string(kQuestion) + " No"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--yes answers Yes"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(DataFiles(), files);

    std::vector<std::string> withYes = GetParam().words;
    // --yes goes straight after the command word, for example "export --yes TARGET".
    withYes.insert(withYes.begin() + 1, "--yes");
    const test::CliRun done = Cli(withYes, "master\n");
    EXPECT_EQ(done.status, 0) << done.err;
    // --yes asked nobody: no question is shown.
    EXPECT_EQ(done.err.find(kQuestion), std::string::npos) << done.err;
    const std::string written = GetParam().toFile ? AsciiOf(test::ReadBytes(target)) : done.out;
    EXPECT_NE(written.find("bank-secret"), std::string::npos);
    EXPECT_EQ(DataFiles(), files);
}

TEST_P(PlainTextOutput, OfAnUnprotectedStoreAsksNothing)
{
    const test::CliRun run = Cli(GetParam().words);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find(kQuestion), std::string::npos) << run.err;
    // Only the file outputs create the target; print writes to standard output.
    EXPECT_EQ(std::filesystem::exists(target), GetParam().toFile);
}

INSTANTIATE_TEST_SUITE_P(Commands, PlainTextOutput, testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlainTextOutputTest, TheListingOfAProtectedStoreComesFromMemory)
{
    Protect();
    // A folder where the listing file would go: writing it could only fail.
    std::filesystem::create_directories(folders.data / "PrintFormat.txt" / "in the way");
    const test::CliRun run = Cli({"print", "--yes"}, "master\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // Lines end in "\r\n" and labels are followed by a tab, the same format the listing file uses.
    EXPECT_NE(run.out.find("Account Name:\tBank\r\n"), std::string::npos);
    EXPECT_NE(run.out.find(":\tbank-secret"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(folders.data / "PrintFormat.txt" / "in the way"));
}

struct IntoDataFolderCase
{
    const char* name;
    std::vector<std::string> words; // DATA/ stands for the data folder
};

class ExportIntoTheDataFolder : public PlainTextOutputTest, public testing::WithParamInterface<IntoDataFolderCase>
{};

TEST_P(ExportIntoTheDataFolder, IsRefusedAndEveryAccountStays)
{
    Protect();
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const std::string& name : DataFiles()) {
        before[name] = test::ReadBytes(folders.data / name);
    }
    std::string accountFile;
    for (const auto& [name, bytes] : before) {
        // The last ".dat" name in map order is picked; this store holds one account, so that is
        // Bank's file.
        accountFile = name.ends_with(".dat") ? name : accountFile;
    }
    std::vector<std::string> words = GetParam().words;
    for (std::string& word : words) {
        if (word.starts_with("DATA/")) {
            const std::string rest = word.substr(5);
            // The "ACCOUNT" placeholder becomes the account file found above; any other word after
            // "DATA/" is used as it is, including a path that climbs out of the folder with "..".
            word = (folders.data / (rest == "ACCOUNT" ? accountFile : rest)).string();
        }
    }
    const test::CliRun run = Cli(words, "master\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("LedgerKeeper file is selected. Please retry..."), std::string::npos) << run.err;
    std::map<std::string, std::vector<std::uint8_t>> after;
    for (const std::string& name : DataFiles()) {
        after[name] = test::ReadBytes(folders.data / name);
    }
    // Every data file keeps its exact bytes, including the protection key.
    EXPECT_EQ(after, before);
    const test::CliRun list = Cli({"list"}, "master\n");
    EXPECT_EQ(list.status, 0) << list.err;
    // The store still opens with the master password and still lists Bank, which shows the refused
    // export damaged nothing.
    EXPECT_EQ(list.out, "Bank\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExportIntoTheDataFolder,
    testing::Values(IntoDataFolderCase{"ExportOntoTheKeyFile", {"export", "--yes", "DATA/Protection.key"}},
                    IntoDataFolderCase{"ExportCsvOntoAnAccountFile", {"export", "--csv", "--yes", "DATA/ACCOUNT"}},
                    IntoDataFolderCase{"ExportThroughDotDot", {"export", "--yes", "DATA/../Account/x.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
