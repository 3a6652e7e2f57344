// Two-factor codes from the command line: edit --totp-stdin and --no-totp, and
// totp, run in this process on a store of their own.
#include "CliRunner.h"
#include "core/otp/TotpCode.h"
#include "core/otp/TotpUri.h"
#include "core/protect/ProtectedAccountFile.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>

namespace lk {
namespace {

// The secret is written in lower case with '+' between its groups and asks for 8 digits, so the
// first test shows that such a URI is read and gives 8-digit codes.
constexpr const char* kUri = "otpauth://totp/Example:anna?secret=jbsw+y3dp+ehpk+3pxp&issuer=Example&digits=8";

class TotpCommandsTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    Folders folders = temp.folders();

    // Runs the tool in this process with input as its standard input; on a protected store the
    // first line of input is read as the master password, as the last test shows.
    test::CliRun Cli(const std::vector<std::string>& words, const std::string& input = "")
    {
        return test::RunCliWithMasterInput(folders, words, input);
    }

    void AddMail()
    {
        ASSERT_EQ(Cli({"add", "--name", "Mail", "--url", "https://mail.example", "--user", "anna", "--password", "pw"})
                      .status,
                  0);
    }

    // File name mapped to the full bytes of each account file in the data folder, so a test can
    // compare the store before and after a command byte for byte.
    std::map<std::string, std::vector<std::uint8_t>> AccountFiles() const
    {
        return test::AccountFileBytes(folders.data);
    }

    // The codes of the setup around now: the command ran in between.
    static std::vector<std::string> CodesAroundNow(const std::string& text, int seconds)
    {
        // value() throws when the text gives no setup or no code can be computed, which fails the
        // test instead of letting it pass on an empty list.
        const auto setup = ReadTotpText(text).Setup.value();
        const auto now =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::vector<std::string> codes;
        // With seconds = 2 this gives five codes, for now-2 through now+2, so a code printed just
        // before or after a period boundary still matches.
        for (int delta = -seconds; delta <= seconds; ++delta) {
            codes.push_back(ComputeTotpCode(setup, now + delta).value().Digits);
        }
        return codes;
    }
};

bool OneOf(const std::vector<std::string>& codes, const std::string& code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST_F(TotpCommandsTest, ASecretFromStandardInputGivesTheCodes)
{
    AddMail();
    // The URI goes in on standard input, ended by a newline.
    const test::CliRun edit = Cli({"edit", "Mail", "--totp-stdin"}, std::string(kUri) + "\n");
    ASSERT_EQ(edit.status, 0) << edit.err;

    const test::CliRun code = Cli({"totp", "Mail"});
    ASSERT_EQ(code.status, 0) << code.err;
    // Eight digits and a newline make 9 characters; substr(0, 8) drops the newline.
    ASSERT_EQ(code.out.size(), 9u) << code.out;
    EXPECT_TRUE(OneOf(CodesAroundNow(kUri, 2), code.out.substr(0, 8))) << code.out;

    const test::CliRun json = Cli({"totp", "Mail", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // rfind from position 0 only checks that the output begins with the code key.
    EXPECT_EQ(json.out.rfind("{\"code\": \"", 0), 0u) << json.out;
    EXPECT_NE(json.out.find("\"secondsLeft\": "), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"period\": 30}\n"), std::string::npos) << json.out;

    // The form's fields are as they were.
    const test::CliRun show = Cli({"show", "Mail", "--json", "--password"});
    EXPECT_NE(show.out.find("\"userName\": \"anna\""), std::string::npos) << show.out;
    // Even with --password, show's JSON must not hold the secret in upper case.
    EXPECT_EQ(show.out.find("JBSW"), std::string::npos) << show.out;
}

TEST_F(TotpCommandsTest, RemovingTheSecretGivesBackTheFileAsItWas)
{
    AddMail();
    // Bytes before the secret; removing it must give back exactly these.
    const auto before = AccountFiles();
    ASSERT_EQ(Cli({"edit", "Mail", "--totp-stdin"}, "JBFHX9CSUMMI2IFV\n").status, 0);
    EXPECT_NE(AccountFiles(), before);
    const test::CliRun remove = Cli({"edit", "Mail", "--no-totp"});
    ASSERT_EQ(remove.status, 0) << remove.err;
    EXPECT_EQ(AccountFiles(), before);

    const test::CliRun code = Cli({"totp", "Mail"});
    EXPECT_EQ(code.status, 1);
    // With no secret, totp exits 1 with this message on standard error and prints nothing.
    EXPECT_EQ(code.err, "ledgerkeeper-cli: The account has no two-factor secret.\n");
    EXPECT_EQ(code.out, "");
}

TEST_F(TotpCommandsTest, RemovingASecretThatIsNotThereFailsWithTheReason)
{
    AddMail();
    const auto before = AccountFiles();
    // The second command also changes the user name with --yes; the failed removal must save that
    // change too.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"edit", "Mail", "--no-totp"},
                                                  {"edit", "Mail", "--no-totp", "--user", "carl", "--yes"}}) {
        const test::CliRun remove = Cli(words);
        EXPECT_EQ(remove.status, 1) << words.size();
        EXPECT_EQ(remove.err, "ledgerkeeper-cli: the account has no two-factor secret; nothing saved\n");
        EXPECT_EQ(AccountFiles(), before);
    }
}

TEST_F(TotpCommandsTest, ARefusedSecretSaysWhyAndSavesNothing)
{
    AddMail();
    const auto before = AccountFiles();
    // Each refused secret comes with a URL change and --yes, so an unchanged store shows the whole
    // edit was dropped, not only the secret. The rows: a 64-character secret, one over the limit
    // of 63; an hotp URI; 4 digits; and empty input.
    const struct
    {
        std::string input;
        std::string reason;
    } cases[] = {
        {std::string(64, 'A') + "\n", "The secret has 64 characters; an account holds at most 63."},
        {"otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV\n", "Counter-based (hotp) codes are not supported"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=4\n", "must be 6, 7 or 8"},
        {"", "no two-factor secret could be read"},
    };
    for (const auto& c : cases) {
        const test::CliRun edit =
            Cli({"edit", "Mail", "--totp-stdin", "--url", "https://other.example", "--yes"}, c.input);
        EXPECT_EQ(edit.status, 1) << c.input;
        EXPECT_NE(edit.err.find(c.reason), std::string::npos) << edit.err;
        EXPECT_EQ(AccountFiles(), before) << c.input;
    }
}

TEST_F(TotpCommandsTest, TheSecretNeverComesFromTheCommandLine)
{
    AddMail();
    // Each of these exits 2, unlike the status 1 of refused secrets: a secret as a command word, a
    // --totp option, and --totp-stdin together with --no-totp.
    EXPECT_EQ(Cli({"edit", "Mail", "--totp-stdin", "JBFHX9CSUMMI2IFV"}).status, 2);
    EXPECT_EQ(Cli({"edit", "Mail", "--totp", "JBFHX9CSUMMI2IFV"}).status, 2);
    EXPECT_EQ(Cli({"edit", "Mail", "--totp-stdin", "--no-totp"}, "JBFHX9CSUMMI2IFV\n").status, 2);
}

TEST_F(TotpCommandsTest, WithOtherChangesTheSecretIsTheLineAfterThePassword)
{
    AddMail();
    // Standard input holds the new password on its first line and the secret on its second.
    const test::CliRun edit =
        Cli({"edit", "Mail", "--password-stdin", "--totp-stdin", "--comment", "two factors", "--yes"},
            "new-pw\nJBFHX9CSUMMI2IFV\n");
    ASSERT_EQ(edit.status, 0) << edit.err;
    const test::CliRun show = Cli({"show", "Mail", "--json", "--password"});
    EXPECT_NE(show.out.find("\"comment\": \"two factors\""), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("new-pw"), std::string::npos) << show.out;
    // A bare secret gives 6-digit codes; substr(0, 6) drops the newline.
    EXPECT_TRUE(OneOf(CodesAroundNow("JBFHX9CSUMMI2IFV", 2), Cli({"totp", "Mail"}).out.substr(0, 6)));

    // A later edit of the form's fields keeps the secret.
    ASSERT_EQ(Cli({"edit", "Mail", "--user", "bert", "--yes"}).status, 0);
    EXPECT_EQ(Cli({"totp", "Mail"}).status, 0);
    // A declined edit saves neither.
    const auto before = AccountFiles();
    // Without --yes the save question is not answered yes, so the command exits 1 and the bytes
    // show that neither the removal nor the user change was saved.
    EXPECT_EQ(Cli({"edit", "Mail", "--no-totp", "--user", "carl"}).status, 1);
    EXPECT_EQ(AccountFiles(), before);
}

TEST_F(TotpCommandsTest, AProtectedStoreKeepsTheSecretEncrypted)
{
    AddMail();
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    // First input line the master password, second the secret.
    const test::CliRun edit = Cli({"edit", "Mail", "--totp-stdin"}, "master\nJBFHX9CSUMMI2IFV\n");
    ASSERT_EQ(edit.status, 0) << edit.err;
    for (const auto& [name, bytes] : AccountFiles()) {
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes)) << name;
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_EQ(text.find("JBSWY3DP"), std::string::npos);
        // The 7-byte string is the same letters as 16-bit little-endian text with its zero bytes,
        // so the secret is looked for in that form too.
        EXPECT_EQ(text.find(std::string("J\0B\0S\0W", 7)), std::string::npos);
    }
    // Without a master password on input, totp on the protected store fails with 1.
    EXPECT_EQ(Cli({"totp", "Mail"}).status, 1);
    const test::CliRun code = Cli({"totp", "Mail"}, "master\n");
    EXPECT_EQ(code.status, 0) << code.err;
    EXPECT_TRUE(OneOf(CodesAroundNow("JBFHX9CSUMMI2IFV", 2), code.out.substr(0, 6)));
}

} // namespace
} // namespace lk
