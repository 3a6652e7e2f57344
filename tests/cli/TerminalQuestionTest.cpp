// The plain-text question of print, export and export --csv on a protected
// store, asked at the terminal: the tool runs on a terminal of its own, the
// test types the master password and the answer.
#include "ChildProcess.h"
#include "CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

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
    std::vector<std::string> args{"--home", folders.product.string()};
    for (const std::string& word : c.words) {
        args.push_back(word == "TARGET" ? target.string() : word);
    }
    test::ChildProcess child(LK_CLI_PROGRAM, args, test::ChildProcess::Input::Terminal);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor("Master password: ")) << child.Shown();
    child.Write("master\n");
    ASSERT_TRUE(child.WaitFor("This file will hold every password in plain text. Continue? (y/N) ")) << child.Shown();
    child.Write(c.answer + "\n");

    EXPECT_EQ(child.Wait(), c.goesOn ? 0 : 1) << child.Shown();
    const bool listed = child.Shown().find("Account Name:\tBank") != std::string::npos;
    EXPECT_EQ(listed, c.goesOn && !c.toFile) << child.Shown();
    EXPECT_EQ(std::filesystem::exists(target), c.goesOn && c.toFile);
    if (!c.goesOn) {
        EXPECT_NE(child.Shown().find("nothing written"), std::string::npos) << child.Shown();
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, TerminalQuestionTest,
                         testing::Values(QuestionCase{"PrintYes", {"print"}, "y", true, false},
                                         QuestionCase{"PrintNo", {"print"}, "n", false, false},
                                         QuestionCase{"PrintNothingTypedIsNo", {"print"}, "", false, false},
                                         QuestionCase{"ExportYes", {"export", "TARGET"}, "yes", true, true},
                                         QuestionCase{"ExportNo", {"export", "TARGET"}, "no", false, true},
                                         QuestionCase{"ExportCsvYes", {"export", "--csv", "TARGET"}, "Y", true, true},
                                         QuestionCase{"ExportCsvNo", {"export", "--csv", "TARGET"}, "N", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
