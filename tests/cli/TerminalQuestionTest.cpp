// The questions asked at the terminal: the plain-text question of print,
// export and export --csv on a protected store, and the questions of add, edit
// and delete. The tool runs on a terminal of its own; the test types the
// master password and the answer.
#include "ChildProcess.h"
#include "CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// One row of the plain-text question table: words are the command after --home, answer is the line
// typed at the question, goesOn says whether the command must exit 0 and do its work, and toFile
// says whether that work is a file at target (export) rather than a listing on the terminal
// (print).
struct QuestionCase
{
    const char* name;
    std::vector<std::string> words; // TARGET stands for the export file
    std::string answer;
    bool goesOn;
    bool toFile;
};

class TerminalQuestionTest : public testing::TestWithParam<QuestionCase>
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();
    std::filesystem::path target = temp.path() / "out.txt";

    // Each instance gets one account, Bank, which protect then guards with the master password
    // "master"; the master password prompt the test waits for only appears because the store is
    // protected, and a failing step ends the instance before any child runs.
    void SetUp() override
    {
        ASSERT_EQ(test::RunCli(folders, {"add", "--name", "Bank", "--url", "bank.example", "--user", "anna",
                                         "--password", "bank-secret"})
                      .status,
                  0);
        ASSERT_EQ(test::RunCliWithMasterInput(folders, {"protect"}, "master\n").status, 0);
    }
};

TEST_P(TerminalQuestionTest, TheAnswerAtTheTerminalDecides)
{
    const QuestionCase& c = GetParam();
    // --home points the child at this instance's own folders; TARGET becomes target, so every
    // export writes inside the temporary folder.
    std::vector<std::string> args{"--home", folders.product.string()};
    for (const std::string& word : c.words) {
        args.push_back(word == "TARGET" ? target.string() : word);
    }
    // Input::Terminal gives the child a terminal of its own, so it asks its questions there; the
    // two waits keep the prompt order: master password first, then the plain-text question.
    test::ChildProcess child(LK_CLI_PROGRAM, args, test::ChildProcess::Input::Terminal);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor("Master password: ")) << child.Shown();
    child.Write("master\n");
    ASSERT_TRUE(child.WaitFor("This file will hold every password in plain text. Continue? (y/N) ")) << child.Shown();
    child.Write(c.answer + "\n");

    // A declined answer must exit 1; the listing appears only for print answered yes, and target
    // exists only for export answered yes, so a declined export leaves no file at all.
    EXPECT_EQ(child.Wait(), c.goesOn ? 0 : 1) << child.Shown();
    const bool listed = child.Shown().find("Account Name:\tBank") != std::string::npos;
    EXPECT_EQ(listed, c.goesOn && !c.toFile) << child.Shown();
    EXPECT_EQ(std::filesystem::exists(target), c.goesOn && c.toFile);
    if (!c.goesOn) {
        EXPECT_NE(child.Shown().find("nothing written"), std::string::npos) << child.Shown();
    }
}

// Yes is accepted as y, yes and Y; no as n, no, N and an empty line, which the (y/N) prompt makes
// the default. The lambda turns each row's name into the instance name.
INSTANTIATE_TEST_SUITE_P(Commands, TerminalQuestionTest,
                         testing::Values(QuestionCase{"PrintYes", {"print"}, "y", true, false},
                                         QuestionCase{"PrintNo", {"print"}, "n", false, false},
                                         QuestionCase{"PrintNothingTypedIsNo", {"print"}, "", false, false},
                                         QuestionCase{"ExportYes", {"export", "TARGET"}, "yes", true, true},
                                         QuestionCase{"ExportNo", {"export", "TARGET"}, "no", false, true},
                                         QuestionCase{"ExportCsvYes", {"export", "--csv", "TARGET"}, "Y", true, true},
                                         QuestionCase{"ExportCsvNo", {"export", "--csv", "TARGET"}, "N", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row for the add, edit and delete questions: question is the exact prompt without its " (y/N)
// " tail, and listedAfter is the whole output list must give once the command is over, whatever
// the answer.
struct AccountQuestion
{
    const char* name;
    std::vector<std::string> words;
    std::string question;
    std::string answer;
    bool goesOn;
    std::string listedAfter; // the names that list prints afterwards
};

class AccountQuestionTest : public testing::TestWithParam<AccountQuestion>
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();

    // The store stays unprotected, with Bank under account ID 7, so the child asks no master
    // password and the first thing waited for is the question itself.
    void SetUp() override
    {
        ASSERT_EQ(test::RunCli(folders, {"add", "--name", "Bank", "--url", "bank.example", "--user", "anna", "--id",
                                         "7", "--password", "bank-secret"})
                      .status,
                  0);
    }
};

TEST_P(AccountQuestionTest, TheAnswerAtTheTerminalDecides)
{
    const AccountQuestion& c = GetParam();
    std::vector<std::string> args{"--home", folders.product.string()};
    args.insert(args.end(), c.words.begin(), c.words.end());
    test::ChildProcess child(LK_CLI_PROGRAM, args, test::ChildProcess::Input::Terminal);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor(c.question + " (y/N) ")) << child.Shown();
    child.Write(c.answer + "\n");

    EXPECT_EQ(child.Wait(), c.goesOn ? 0 : 1) << child.Shown();
    // list runs after the child has exited; comparing its whole output shows both that a yes saved
    // the change and that a no left Bank as it was.
    EXPECT_EQ(test::RunCli(folders, {"list"}).out, c.listedAfter) << child.Shown();
}

constexpr const char* kDeleteQuestion = "Are you sure that you want to delete this account?";
constexpr const char* kUpdateQuestion = "Do you want to save updated account information?";
constexpr const char* kInvalidLoginQuestion = "Invalid login information... Save anyway?";

// AddYes and AddNo add Mail with a URL and a user name but no password, which brings the invalid
// login question; EditNo declines with an empty line.
INSTANTIATE_TEST_SUITE_P(
    Commands, AccountQuestionTest,
    testing::Values(
        AccountQuestion{"DeleteYes", {"delete", "Bank"}, kDeleteQuestion, "y", true, ""},
        AccountQuestion{"DeleteNo", {"delete", "Bank"}, kDeleteQuestion, "n", false, "Bank\n"},
        AccountQuestion{"EditYes", {"edit", "Bank", "--name", "Savings"}, kUpdateQuestion, "yes", true, "Savings\n"},
        AccountQuestion{"EditNo", {"edit", "Bank", "--name", "Savings"}, kUpdateQuestion, "", false, "Bank\n"},
        AccountQuestion{"AddYes",
                        {"add", "--name", "Mail", "--url", "mail.example", "--user", "m"},
                        kInvalidLoginQuestion,
                        "Y",
                        true,
                        "Bank\nMail\n"},
        AccountQuestion{"AddNo",
                        {"add", "--name", "Mail", "--url", "mail.example", "--user", "m"},
                        kInvalidLoginQuestion,
                        "no",
                        false,
                        "Bank\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
