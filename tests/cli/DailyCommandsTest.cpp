// The commands of ledgerkeeper-cli for daily use, run in this process on a store
// of their own: search, generate, edit, the password options of add, and --json.
#include "CliRunner.h"
#include "core/store/AccountRecord.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace lk {
namespace {

class DailyCommandsTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();

    test::CliRun Cli(const std::vector<std::string>& words, const std::string& input = "")
    {
        return test::RunCli(folders, words, input);
    }

    // Three accounts; Post is used most, then Bank.
    void AddThree()
    {
        // The login calls at the end of AddThree leave use counts of 2 for Post, 1 for Bank and 0
        // for this account; search and JSON output are checked against those counts.
        ASSERT_EQ(Cli({"add", "--name", "Stra\xC3\x9F\x65 Mail", "--url", "https://mail.example", "--user", "anna",
                       "--password", "pw1", "--comment", "line \"one\""})
                      .status,
                  0);
        ASSERT_EQ(Cli({"add", "--name", "Bank", "--url", "https://bank.example", "--user", "ZO\xC3\x8B", "--id", "77",
                       "--password", "pw2"})
                      .status,
                  0);
        ASSERT_EQ(
            Cli({"add", "--name", "Post", "--url", "https://post.example/mail", "--user", "p", "--password", "pw3"})
                .status,
            0);
        // Each login with --no-open adds one to the account's use count without opening its URL.
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(Cli({"login", "Post", "--no-open"}).status, 0);
        }
        ASSERT_EQ(Cli({"login", "Bank", "--no-open"}).status, 0);
    }

    // Adding --password to show --json appends a "password" field after useCount; the tests
    // compare whole lines, so any change to field order breaks them.
    std::string Show(const std::string& name) { return Cli({"show", name, "--json", "--password"}).out; }
};

struct SearchCase
{
    std::string text;
    std::string names;
};

class SearchCommandTest : public DailyCommandsTest, public ::testing::WithParamInterface<SearchCase>
{};

TEST_P(SearchCommandTest, NamesInFrequencyOrder)
{
    AddThree();
    // Each case runs on a fresh store, because the fixture gives every test its own temporary
    // folder.
    const test::CliRun run = Cli({"search", GetParam().text});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, GetParam().names);
}

// Matching is case-insensitive and covers name, URL and user: "MAIL" finds Post through its URL
// and the other account through its name. Results come most used first, so "example" lists Post,
// Bank, then the unused account. "pw1" finds nothing, which shows passwords are never searched.
INSTANTIATE_TEST_SUITE_P(Texts, SearchCommandTest,
                         ::testing::Values(SearchCase{"MAIL", "Post\nStra\xC3\x9F"
                                                              "e Mail\n"},
                                           SearchCase{"strasse", "Stra\xC3\x9F\x65 Mail\n"},
                                           SearchCase{"zo\xC3\xAB", "Bank\n"},
                                           SearchCase{"example", "Post\nBank\nStra\xC3\x9F"
                                                                 "e Mail\n"},
                                           SearchCase{"pw1", ""}, SearchCase{"nothing", ""}));

TEST_F(DailyCommandsTest, JsonOutputs)
{
    AddThree();
    const std::string mail = "{\"name\": \"Stra\xC3\x9F\x65 Mail\", \"url\": \"https://mail.example\", \"userName\": "
                             "\"anna\", \"accountId\": \"\", \"comment\": \"line \\\"one\\\"\", \"useCount\": 0";
    const std::string bank = "{\"name\": \"Bank\", \"url\": \"https://bank.example\", \"userName\": \"ZO\xC3\x8B\", "
                             "\"accountId\": \"77\", \"comment\": \"\", \"useCount\": 1";
    // "n" matches Bank by its name and the other account through "anna" or "line", but not Post;
    // the JSON array holds one object per line, indented by two spaces, with Bank first because it
    // has the higher use count.
    EXPECT_EQ(Cli({"search", "n", "--json"}).out, "[\n  " + bank + "},\n  " + mail + "}\n]\n");
    EXPECT_EQ(Cli({"search", "none", "--json"}).out, "[]\n");
    // Without --password, show --json ends the object at useCount and writes no password.
    EXPECT_EQ(Cli({"show", "Bank", "--json"}).out, bank + "}\n");
    EXPECT_EQ(Show("Bank"), bank + ", \"password\": \"pw2\"}\n");
    const std::string list = Cli({"list", "--order", "alphabet", "--json"}).out;
    // Offset 4 is just past "[\n  ", so with the alphabet order Bank must be the first object in
    // the array.
    EXPECT_EQ(list.find("{\"name\": \"Bank\""), 4u) << list;
    EXPECT_EQ(list.find("password"), std::string::npos);
    // An unknown name is a failure (1), not a usage error (2).
    EXPECT_EQ(Cli({"show", "Nobody", "--json"}).status, 1);
}

TEST_F(DailyCommandsTest, GenerateDrawsOnePassword)
{
    test::CliRun run = Cli({"generate"});
    EXPECT_EQ(run.status, 0);
    // With no options the password is 20 characters plus a newline.
    ASSERT_EQ(run.out.size(), 21u);
    EXPECT_EQ(run.out.back(), '\n');
    run = Cli({"generate", "--length", "62", "--no-symbols", "--no-lookalikes"});
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(run.out.size(), 63u);
    // The allowed set has no symbols and lacks the lookalikes I, O, l, o, 0 and 1, so any such
    // character in the output fails the test.
    EXPECT_EQ(run.out.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Cli({"generate", "--length", "4"}).out.size(), 5u);
    // Lengths run from 4 to 62, and any value that is not a whole decimal number in that range,
    // including an empty one or one with trailing letters, is a usage error with status 2.
    for (const char* wrong : {"3", "63", "x", "", "20x", "-1"}) {
        EXPECT_EQ(Cli({"generate", "--length", wrong}).status, 2) << wrong;
    }
    EXPECT_EQ(Cli({"generate", "extra"}).status, 2);
}

TEST_F(DailyCommandsTest, EditFollowsTheShownAccountRules)
{
    AddThree();
    // The question is answered No without --yes: nothing written.
    const std::string before = Show("Bank");
    // Without a terminal and without --yes, the save question is answered No, the command exits 1
    // and the stored account stays byte for byte the same.
    test::CliRun run = Cli({"edit", "Bank", "--url", "https://new.example"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Do you want to save updated account information? No"), std::string::npos) << run.err;
    EXPECT_EQ(Show("Bank"), before);

    run = Cli({"edit", "Bank", "--url", "https://new.example", "--comment", "c", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    // With --yes nothing is printed on standard error, not even the question.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Show("Bank"), "{\"name\": \"Bank\", \"url\": \"https://new.example\", \"userName\": \"ZO\xC3\x8B\", "
                            "\"accountId\": \"77\", \"comment\": \"c\", \"useCount\": 1, \"password\": \"pw2\"}\n");

    // Nothing different: nothing asked, nothing written.
    run = Cli({"edit", "Bank", "--url", "https://new.example"});
    // Passing a URL equal to the stored one counts as no change, so the command succeeds without
    // asking anything.
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err.find("?"), std::string::npos) << run.err;

    // Emptying two login fields asks the invalid-login question.
    run = Cli({"edit", "Bank", "--user", "", "--id", ""});
    // Emptying both the user and the id makes the login invalid; that question is also answered No
    // without --yes, so the command exits 1.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Invalid login information... Save anyway? No"), std::string::npos) << run.err;

    // An empty name or URL writes nothing, even with --yes.
    EXPECT_EQ(Cli({"edit", "Bank", "--url", "", "--yes"}).status, 1);
    // The URL from the earlier saved edit is still there, which shows the refused empty URL wrote
    // nothing.
    EXPECT_NE(Show("Bank").find("https://new.example"), std::string::npos);

    // A new name keeps the account's file and its use count.
    EXPECT_EQ(Cli({"edit", "Bank", "--name", "Savings", "--yes"}).status, 0);
    // After the rename the old name no longer resolves, while the use count of 1 moves with the
    // account.
    EXPECT_EQ(Cli({"show", "Bank"}).status, 1);
    EXPECT_NE(Show("Savings").find("\"useCount\": 1"), std::string::npos);

    EXPECT_EQ(Cli({"edit", "Nobody", "--yes"}).status, 1);
    // Without an account name edit is a usage error (2), which differs from an unknown name (1).
    EXPECT_EQ(Cli({"edit", "--yes"}).status, 2);
    // A password can only reach edit through standard input or a prompt; passing it as an argument
    // is a usage error.
    EXPECT_EQ(Cli({"edit", "Savings", "--password", "visible"}).status, 2) << "edit takes no password in argv";
}

TEST_F(DailyCommandsTest, ValuesPastTheFormsBoxesAreCutAndSaid)
{
    const std::string password(80, 'p');
    test::CliRun run =
        Cli({"add", "--name", "Mail", "--url", "m.example", "--user", "a", "--password-stdin"}, password + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    // An 80-character password is stored as its first 62 characters, and the one cut field is
    // named on standard error, which the command still treats as success.
    EXPECT_EQ(run.err, "ledgerkeeper-cli: cut to fit the form's boxes: password\n");
    EXPECT_NE(Show("Mail").find("\"password\": \"" + std::string(62, 'p') + "\""), std::string::npos) << Show("Mail");

    // A 600-character comment is kept as its first 510 characters.
    run = Cli({"edit", "Mail", "--comment", std::string(600, 'c'), "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ledgerkeeper-cli: cut to fit the form's boxes: comment\n"), std::string::npos) << run.err;
    EXPECT_NE(Show("Mail").find("\"comment\": \"" + std::string(510, 'c') + "\""), std::string::npos);

    // This edit passes no over-long value and the stored comment already fits, so nothing is
    // reported as cut.
    run = Cli({"edit", "Mail", "--user", "b", "--yes"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("cut"), std::string::npos) << "what was stored fits: " << run.err;
}

TEST_F(DailyCommandsTest, PasswordsFromStandardInput)
{
    // Only the first line is read, and its "\r\n" ending is dropped, so the password keeps its
    // inner space and nothing from the second line.
    test::CliRun run = Cli({"add", "--name", "Mail", "--url", "m.example", "--user", "a", "--password-stdin"},
                           "s3cret pass\r\nsecond line\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Show("Mail").find("\"password\": \"s3cret pass\""), std::string::npos) << Show("Mail");

    // Input without a final newline still counts as one line.
    run = Cli({"edit", "Mail", "--password-stdin", "--yes"}, "n3w");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(Show("Mail").find("\"password\": \"n3w\""), std::string::npos) << Show("Mail");

    // With empty input there is no line, so the edit fails and the stored password stays as it
    // was.
    run = Cli({"edit", "Mail", "--password-stdin", "--yes"}, "");
    EXPECT_EQ(run.status, 1) << "no line on standard input";
    EXPECT_NE(Show("Mail").find("\"password\": \"n3w\""), std::string::npos);

    // Two sources for the password in one command are a usage error (2), both for add and for
    // edit.
    EXPECT_EQ(Cli({"add", "--name", "X", "--url", "x", "--password", "p", "--password-stdin"}, "q\n").status, 2);
    EXPECT_EQ(Cli({"edit", "Mail", "--password-stdin", "--password-prompt"}, "q\n").status, 2);
}

} // namespace
} // namespace lk
