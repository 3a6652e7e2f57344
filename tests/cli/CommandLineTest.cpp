// The tool's command line as a new user meets it: the help of every command,
// one line after a wrong command line that names the help to read, and a not
// found name answered with the name that differs only in case.
#include "cli/CommandLine.h"

#include "CliRunner.h"
#include "cli/CommandHelp.h"
#include "support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace lk {
namespace {

// Runs the tool's whole command line in the test's process. It always puts --home in front,
// pointing at the temporary folder, so only that folder's store is ever touched.
class CommandLineTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();

    // The tool's main on `words`, the store in the test's folder.
    test::CliRun Tool(const std::vector<std::string>& words)
    {
        // --home is given as a general option ahead of the command's words, as a user would type
        // it.
        std::vector<std::string> args{"--home", folders.product.string()};
        args.insert(args.end(), words.begin(), words.end());
        std::ostringstream out;
        std::ostringstream err;
        test::CliRun run;
        run.status = cli::RunCommandLine(cli::AllCommands(), args, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }
};

// The name of every command in AllCommands. The per-command suites below are built from this list,
// so a command that is added is checked without changing the tests.
std::vector<std::string> CommandNames()
{
    std::vector<std::string> names;
    for (const auto& command : cli::AllCommands()) {
        names.emplace_back(command->Name());
    }
    return names;
}

class EveryCommandTest : public CommandLineTest, public ::testing::WithParamInterface<std::string>
{};

// The test asks for help in both ways, "NAME --help" and "help NAME". Each must exit 0, write
// nothing to the error stream, and print usage that starts with the command's name. At the end the
// product folder must still not exist, which shows that neither way opened or created the store.
TEST_P(EveryCommandTest, PrintsItsHelpWithoutOpeningTheStore)
{
    const std::string& name = GetParam();
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{name, "--help"}, std::vector<std::string>{"help", name}}) {
        const test::CliRun run = Tool(words);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("usage: ledgerkeeper-cli [--home DIR] [--master-stdin] " + name)) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(folders.product));
}

TEST_P(EveryCommandTest, AWrongOptionNamesItsHelpInOneLine)
{
    const std::string& name = GetParam();
    const test::CliRun run = Tool({name, "--no-such-option"});
    // 2 is the status for wrong usage. The message names the command's own help, not the general
    // one.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "ledgerkeeper-cli: unknown option --no-such-option\n"
                       "Run 'ledgerkeeper-cli " +
                           name + " --help' for its options.\n");
}

// Test names may not hold dashes, so they are dropped: a command "a-b" runs as "ab".
INSTANTIATE_TEST_SUITE_P(Commands, EveryCommandTest, ::testing::ValuesIn(CommandNames()), [](const auto& info) {
    std::string name = info.param;
    std::erase(name, '-');
    return name;
});

struct LineCase
{
    const char* name;
    std::vector<std::string> words;
    int status;
    // Only a prefix is compared, because the full help text is long and changes with the commands.
    std::string outStart; // what the output begins with
    std::string err;
};

class LineTest : public CommandLineTest, public ::testing::WithParamInterface<LineCase>
{};

TEST_P(LineTest, AnswersAsTheUserExpects)
{
    const LineCase& c = GetParam();
    const test::CliRun run = Tool(c.words);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.starts_with(c.outStart)) << run.out;
    EXPECT_EQ(run.err, c.err);
}

// The hint added to every error that belongs to no single command.
const std::string kGeneralHint = "Run 'ledgerkeeper-cli --help' for the commands and options.\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(
        LineCase{
            "HelpAloneIsTheUsage", {"help"}, 0, "usage: ledgerkeeper-cli [--home DIR] [--master-stdin] COMMAND", ""},
        LineCase{
            "UnknownCommand", {"frobnicate"}, 2, "", "ledgerkeeper-cli: unknown command frobnicate\n" + kGeneralHint},
        LineCase{"HelpOfAnUnknownCommand",
                 {"help", "frobnicate"},
                 2,
                 "",
                 "ledgerkeeper-cli: unknown command frobnicate\n" + kGeneralHint},
        LineCase{"NoCommand", {}, 2, "", "ledgerkeeper-cli: expected a command\n" + kGeneralHint},
        LineCase{"WrongGeneralOption",
                 {"--frobnicate", "list"},
                 2,
                 "",
                 "ledgerkeeper-cli: unknown option --frobnicate\n" + kGeneralHint},
        LineCase{"MissingArgument",
                 {"show"},
                 2,
                 "",
                 "ledgerkeeper-cli: expected one account name\nRun 'ledgerkeeper-cli show --help' for its options.\n"},
        // After "--", "--help" is an account's name.
        LineCase{"HelpAsAName", {"show", "--", "--help"}, 1, "", "ledgerkeeper-cli: No account named \"--help\".\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct CaseSuggestion
{
    const char* name;
    std::string typed;
    std::string err;
};

class NameNotFoundTest : public CommandLineTest, public ::testing::WithParamInterface<CaseSuggestion>
{};

TEST_P(NameNotFoundTest, SuggestsTheNameInOtherCase)
{
    // Two accounts are added before each row. The second name is written with escaped bytes, and
    // the FullCaseFolding row expects "STRASSE" to find it.
    ASSERT_EQ(Tool({"add", "--name", "Bank", "--url", "bank.example", "--user", "u", "--id", "i"}).status, 0);
    ASSERT_EQ(Tool({"add", "--name", "Stra\xC3\x9F\x65", "--url", "mail.example", "--user", "u", "--id", "i"}).status,
              0);
    // The row is checked against each of these three commands, which all look up one account by
    // name; each must answer with the same text.
    for (const char* command : {"show", "delete", "totp"}) {
        const test::CliRun run = Tool({command, GetParam().typed});
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.err, GetParam().err) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameNotFoundTest,
    ::testing::Values(
        CaseSuggestion{"OtherCase", "bank", "ledgerkeeper-cli: No account named \"bank\". Did you mean \"Bank\"?\n"},
        CaseSuggestion{"FullCaseFolding", "STRASSE",
                       "ledgerkeeper-cli: No account named \"STRASSE\". Did you mean \"Stra\xC3\x9F\x65\"?\n"},
        CaseSuggestion{"NoNameAlike", "Bnak", "ledgerkeeper-cli: No account named \"Bnak\".\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The manual, the manual page and the shell's completion name every command.
class CommandDocumentsTest : public ::testing::TestWithParam<std::string>
{
protected:
    // Reads the whole file. An empty result fails the test, because the file is missing or
    // unreadable, but the text is still returned so the checks that follow report too.
    static std::string Read(const char* file)
    {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << file;
        return text.str();
    }
};

TEST_P(CommandDocumentsTest, NameTheCommand)
{
    const std::string& name = GetParam();
    const std::string manual = Read(LK_MANUAL_FILE);
    const std::size_t cliSection = manual.find("<h2 id=\"cli\">");
    ASSERT_NE(cliSection, std::string::npos);
    // Keeps the text from the cli heading up to the next "<h2". When no heading follows, find
    // gives npos and substr takes the rest of the manual.
    const std::string cli = manual.substr(cliSection, manual.find("<h2", cliSection + 1) - cliSection);
    EXPECT_NE(cli.find("<code>" + name), std::string::npos) << "manual";

    // The manual page writes a dash as "\-", so the name "a-b" is searched for as "a\-b".
    std::string manName;
    for (const char c : name) {
        manName += c == '-' ? std::string("\\-") : std::string(1, c);
    }
    const std::string page = Read(LK_MAN_PAGE_FILE);
    // The name must follow ".B " and end with a space or a newline. That way a command whose name
    // begins another's does not count on its own.
    EXPECT_TRUE(page.find("\n.B " + manName + " ") != std::string::npos ||
                page.find("\n.B " + manName + "\n") != std::string::npos)
        << "manual page";

    const std::string completion = Read(LK_COMPLETION_FILE);
    const std::size_t list = completion.find("local commands=\"");
    ASSERT_NE(list, std::string::npos);
    // 16 is the length of `local commands="`. The list is padded with a space on each side, so
    // that each name is matched as a whole word.
    const std::string commands = " " + completion.substr(list + 16, completion.find('"', list + 16) - list - 16) + " ";
    EXPECT_NE(commands.find(" " + name + " "), std::string::npos) << "completion";
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandDocumentsTest, ::testing::ValuesIn(CommandNames()), [](const auto& info) {
    std::string name = info.param;
    std::erase(name, '-');
    return name;
});

TEST(ManualCommandLine, NamesTheMasterPasswordOption)
{
    std::ifstream in(LK_MANUAL_FILE);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<code>--master-stdin</code>"), std::string::npos);
}

} // namespace
} // namespace lk
