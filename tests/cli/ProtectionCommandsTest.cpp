// The protection commands of ledgerkeeper-cli and the master password every
// other command needs on a protected store, run in this process on a store of
// their own, with master passwords from standard input (--master-stdin).
#include "CliRunner.h"
#include "cli/Command.h"
#include "cli/Commands.h"
#include "cli/MasterPassword.h"
#include "cli/Store.h"
#include "core/document/StoreProtection.h"
#include "core/platform/UserName.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "support/StandardInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace lk {
namespace {

// Each test gets a fresh temporary folder, so no account file, key file or master password carries
// over from one test to the next.
class ProtectionCommandsTest : public ::testing::Test
{
protected:
    test::TempFolder temp;
    // Members are initialized in declaration order, so `temp` exists before its folders are taken
    // here; moving this above `temp` would read from an unconstructed member.
    Folders folders = temp.folders();

    // Runs one command as the tool's main does with --master-stdin: a protected
    // store is unlocked first for the commands that need it. `input` is standard
    // input. `meanwhile` runs once the command has opened its store, before it
    // acts: what another program does to the store at that moment.
    test::CliRun Cli(const std::vector<std::string>& words, const std::string& input = "",
                     const std::function<void()>& meanwhile = {})
    {
        // With an empty `input` the command sees an empty standard input. That is how the tests
        // run a command on a protected store without a master password.
        return test::RunCliWithMasterInput(folders, words, input, meanwhile);
    }

    // An ASSERT that fails inside this helper only returns from the helper. The calling test keeps
    // running and reports its own failures on top.
    void AddTwo()
    {
        // The store is still unprotected here, so neither add reads a master password from the
        // empty input.
        ASSERT_EQ(Cli({"add", "--name", "Bank", "--url", "https://bank.example", "--user", "anna", "--password",
                       "bank-secret"})
                      .status,
                  0);
        ASSERT_EQ(Cli({"add", "--name", "Mail", "--url", "https://mail.example", "--user", "bert", "--password",
                       "mail-secret"})
                      .status,
                  0);
    }

    // Keyed by file name in a std::map, so two snapshots compare equal only if the same names hold
    // the same bytes. begin() and rbegin() give the first and last names in sorted order.
    std::map<std::string, std::vector<std::uint8_t>> AccountFiles() const
    {
        return test::AccountFileBytes(folders.data);
    }

    bool KeyFileExists() const { return ProtectionKeyFile::ExistsIn(folders.data); }
};

TEST_F(ProtectionCommandsTest, ProtectEncryptsEveryAccountFileAndEveryCommandThenNeedsTheMasterPassword)
{
    AddTwo();
    // On an unprotected store, protect takes this single line as the new master password.
    const test::CliRun protect = Cli({"protect"}, "master one\n");
    ASSERT_EQ(protect.status, 0) << protect.err;
    EXPECT_TRUE(KeyFileExists());
    const auto files = AccountFiles();
    ASSERT_EQ(files.size(), 2u);
    for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes)) << name;
    }

    // With no input there is no master password, so the protected store stays locked: status 1 and
    // nothing listed.
    const test::CliRun none = Cli({"list"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");

    const test::CliRun wrong = Cli({"list"}, "master two\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "The master password is not correct.\n");
    EXPECT_EQ(wrong.out, "");

    const test::CliRun right = Cli({"list"}, "master one\n");
    EXPECT_EQ(right.status, 0) << right.err;
    EXPECT_NE(right.out.find("Bank"), std::string::npos);
    EXPECT_NE(right.out.find("Mail"), std::string::npos);
    // Listing with the right password reads the files without writing them back; the encrypted
    // bytes are unchanged.
    EXPECT_EQ(AccountFiles(), files);
}

TEST_F(ProtectionCommandsTest, AnAccountPasswordFromStandardInputIsTheLineAfterTheMasterPassword)
{
    // The store is empty here, so the only account file afterwards is the one the add creates.
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    // With both flags, standard input is read in order: the first line unlocks the store and the
    // second becomes the account password.
    const test::CliRun add =
        Cli({"add", "--name", "Shop", "--url", "https://shop.example", "--user", "u", "--password-stdin"},
            "master\nshop-secret\n");
    ASSERT_EQ(add.status, 0) << add.err;
    const auto files = AccountFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(files.begin()->second));
    // --password makes show print the account password, so finding it proves the encrypted file
    // decrypts back to the text that was added.
    const test::CliRun show = Cli({"show", "Shop", "--json", "--password"}, "master\n");
    EXPECT_EQ(show.status, 0) << show.err;
    EXPECT_NE(show.out.find("shop-secret"), std::string::npos) << show.out;
}

TEST_F(ProtectionCommandsTest, ChangeMasterEncryptsEveryAccountFileUnderANewKey)
{
    AddTwo();
    ASSERT_EQ(Cli({"protect"}, "old\n").status, 0);
    const auto files = AccountFiles();
    const auto oldKeyFile = test::ReadBytes(ProtectionKeyFile::PathIn(folders.data));
    // change-master reads the current master password first and the new one second. A wrong first
    // line must stop it before any file is rewritten.
    const test::CliRun wrong = Cli({"change-master"}, "wrong\nnew\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "The master password is not correct.\n");
    EXPECT_EQ(AccountFiles(), files);
    const test::CliRun changed = Cli({"change-master"}, "old\nnew\n");
    ASSERT_EQ(changed.status, 0) << changed.err;
    const auto after = AccountFiles();
    ASSERT_EQ(after.size(), files.size());
    for (const auto& [name, bytes] : after) {
        // Every file's bytes differ from before protect, so each one was encrypted again rather
        // than left as it was.
        EXPECT_NE(bytes, files.at(name)) << name;
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes)) << name;
    }
    EXPECT_EQ(Cli({"list"}, "old\n").status, 1);
    const test::CliRun listed = Cli({"list"}, "new\n");
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("Bank"), std::string::npos);
    // The old key file put back, the old password opens it, but none of the accounts.
    test::WriteBytes(ProtectionKeyFile::PathIn(folders.data), oldKeyFile);
    // Only the listed names are checked. Under the restored old key file, files encrypted under
    // the new key must not show up as accounts.
    const test::CliRun stale = Cli({"list"}, "old\n");
    EXPECT_EQ(stale.out.find("Bank"), std::string::npos) << stale.out;
    EXPECT_EQ(stale.out.find("Mail"), std::string::npos) << stale.out;
}

TEST_F(ProtectionCommandsTest, TheHelpSaysWhatChangeMasterDoesAndHowLongItTakes)
{
    // Searches the registered commands by name and checks the help text of change-master for both
    // phrases.
    for (const auto& command : cli::AllCommands()) {
        if (command->Name() == "change-master") {
            const std::string synopsis(command->Synopsis());
            EXPECT_NE(synopsis.find("re-encrypts every account file"), std::string::npos) << synopsis;
            EXPECT_NE(synopsis.find("as long as protect"), std::string::npos) << synopsis;
        }
    }
}

TEST_F(ProtectionCommandsTest, UnprotectRefusesNamingTheProtectedFilesThatDoNotOpen)
{
    AddTwo();
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    // Takes the first protected file by name and flips the lowest bit of its last byte.
    auto damaged = AccountFiles().begin()->second;
    damaged.back() ^= 1;
    // Written under a new name, so the store holds the two intact files plus this damaged one.
    test::WriteBytes(folders.data / "damaged-one.dat", damaged);
    const auto files = AccountFiles();

    for (const char* command : {"unprotect", "change-master"}) {
        // Both commands get the same two lines; change-master uses the second as the new password.
        const test::CliRun refused = Cli({command}, "master\nnew\n");
        EXPECT_EQ(refused.status, 1) << command;
        EXPECT_NE(refused.err.find("damaged-one.dat"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing changed"), std::string::npos) << refused.err;
        // A refusal leaves every file, the damaged one included, exactly as it was, and keeps the
        // key file.
        EXPECT_EQ(AccountFiles(), files) << command;
        EXPECT_TRUE(KeyFileExists()) << command;
    }
}

// Another program changes the store's protection after a command has opened
// it: the command writes nothing, says so, and fails.
struct ElsewhereCase
{
    const char* name;
    bool protectFirst;
    std::vector<std::string> words;
    std::string input;
    // Run from the `meanwhile` hook on a second document opened on the same folders, standing for
    // the other program.
    std::function<void(CReaderDoc& elsewhere)> change;
};

class ProtectionChangedElsewhere : public ProtectionCommandsTest, public ::testing::WithParamInterface<ElsewhereCase>
{};

TEST_P(ProtectionChangedElsewhere, LeavesTheCommandWritingNothing)
{
    const ElsewhereCase& c = GetParam();
    AddTwo();
    if (c.protectFirst) {
        ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    }
    std::map<std::string, std::vector<std::uint8_t>> changed;
    const test::CliRun run = Cli(c.words, c.input, [&] {
        CReaderDoc elsewhere(DocumentContext{folders, CurrentUserName(), nullptr, nullptr});
        c.change(elsewhere);
        changed = AccountFiles();
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("protection changed"), std::string::npos) << run.err;
    EXPECT_EQ(AccountFiles(), changed);
}

// Builds a SecretBuffer holding `text` for the library calls below by moving it out of CopyOf's
// result.
SecretBuffer Password(std::string_view text)
{
    return std::move(*SecretBuffer::CopyOf(text));
}

// Each case's `name` becomes the test's name through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    ProtectionCommands, ProtectionChangedElsewhere,
    ::testing::Values(
        ElsewhereCase{"addAfterUnprotect",
                      true,
                      {"add", "--name", "Late", "--url", "late.example", "--user", "u", "--password", "p"},
                      "master\n",
                      [](CReaderDoc& elsewhere) {
                          // The add has already unlocked the store with "master" when the store is
                          // unprotected underneath it.
                          EXPECT_EQ(UnprotectStore(elsewhere.Store(), Password("master")), ProtectionOutcome::Done);
                      }},
        ElsewhereCase{"editAfterChangeMaster",
                      true,
                      {"edit", "Bank", "--comment", "late", "--yes"},
                      "master\n",
                      [](CReaderDoc& elsewhere) {
                          // The edit has opened the store under "master" when the master password
                          // changes to "new".
                          EXPECT_EQ(ChangeMasterPassword(elsewhere.Store(), Password("master"), Password("new"),
                                                         KeyDerivationCost::Least()),
                                    ProtectionOutcome::Done);
                      }},
        ElsewhereCase{"addAfterProtect",
                      false,
                      {"add", "--name", "Late", "--url", "late.example", "--user", "u", "--password", "p"},
                      "",
                      [](CReaderDoc& elsewhere) {
                          // The store was never protected, so the add gets no input. The store
                          // becomes protected after the add opened it.
                          EXPECT_EQ(ProtectStore(elsewhere.Store(), Password("master"), KeyDerivationCost::Least()),
                                    ProtectionOutcome::Done);
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

// The key file of protected account files is gone: every command says so and
// fails, and nothing is written.
class KeyFileMissing : public ProtectionCommandsTest, public ::testing::WithParamInterface<std::vector<std::string>>
{};

TEST_P(KeyFileMissing, StopsEveryCommand)
{
    AddTwo();
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    // Only the key file is removed; the encrypted account files stay.
    std::filesystem::remove(ProtectionKeyFile::PathIn(folders.data));
    const auto files = AccountFiles();
    const test::CliRun run = Cli(GetParam(), "master\nnew\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Protection.key is missing"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(AccountFiles(), files);
    EXPECT_FALSE(KeyFileExists());
}

// The add here has no --user; it must fail because the key file is missing, whatever else it
// lacks.
INSTANTIATE_TEST_SUITE_P(ProtectionCommands, KeyFileMissing,
                         ::testing::Values(std::vector<std::string>{"list"}, std::vector<std::string>{"show", "Bank"},
                                           std::vector<std::string>{"add", "--name", "X", "--url", "x.example",
                                                                    "--password", "p"},
                                           std::vector<std::string>{"protect"}, std::vector<std::string>{"unprotect"},
                                           std::vector<std::string>{"change-master"}));

TEST_F(ProtectionCommandsTest, UnprotectWritesEveryFileBackByteForByteAndRemovesTheKeyFile)
{
    AddTwo();
    const auto scrambled = AccountFiles();
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    const auto protectedFiles = AccountFiles();

    const test::CliRun wrong = Cli({"unprotect"}, "not it\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "The master password is not correct.\n");
    EXPECT_EQ(AccountFiles(), protectedFiles);
    EXPECT_TRUE(KeyFileExists());

    ASSERT_EQ(Cli({"unprotect"}, "master\n").status, 0);
    EXPECT_FALSE(KeyFileExists());
    EXPECT_EQ(AccountFiles(), scrambled);
    // With the key file gone and the files restored, list needs no master password again.
    EXPECT_EQ(Cli({"list"}).status, 0);
}

struct RefusalCase
{
    const char* name;
    std::vector<std::string> words;
    std::string input;
    // Whether protect runs with "master" before the refused command.
    bool protectFirst;
};

class ProtectionRefusals : public ProtectionCommandsTest, public ::testing::WithParamInterface<RefusalCase>
{};

// Each refusal must fail with status 1, say why on standard error, and leave the files and the
// presence of the key file as they were.
TEST_P(ProtectionRefusals, ChangeNothing)
{
    AddTwo();
    if (GetParam().protectFirst) {
        ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    }
    const auto files = AccountFiles();
    const bool keyFile = KeyFileExists();
    const test::CliRun run = Cli(GetParam().words, GetParam().input);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(AccountFiles(), files);
    EXPECT_EQ(KeyFileExists(), keyFile);
}

// The cases cover a missing password line, an empty password line, a wrong master password, and a
// protection command on a store in the wrong state.
INSTANTIATE_TEST_SUITE_P(
    ProtectionCommands, ProtectionRefusals,
    ::testing::Values(RefusalCase{"protectWithoutAPassword", {"protect"}, "", false},
                      RefusalCase{"protectWithAnEmptyPassword", {"protect"}, "\n", false},
                      RefusalCase{"protectAgainWithAWrongPassword", {"protect"}, "other\n", true},
                      RefusalCase{"changeMasterOfAnUnprotectedStore", {"change-master"}, "a\nb\n", false},
                      RefusalCase{"changeMasterToAnEmptyPassword", {"change-master"}, "master\n\n", true},
                      RefusalCase{"unprotectAnUnprotectedStore", {"unprotect"}, "a\n", false},
                      RefusalCase{"unprotectWithoutAPassword", {"unprotect"}, "", true},
                      RefusalCase{"addWithAWrongMasterPassword",
                                  {"add", "--name", "X", "--url", "x.example", "--password", "p"},
                                  "wrong\n",
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtectionCommandsTest, ProtectedFilesThatDoNotOpenAreNamedOnStandardErrorByEveryCommand)
{
    AddTwo();
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    const auto files = AccountFiles();
    ASSERT_EQ(files.size(), 2U);
    // These references point into `files`, a const local map, so they stay valid for the whole
    // test.
    const auto& [firstName, firstBytes] = *files.begin();
    const auto& [secondName, secondBytes] = *files.rbegin();
    // One copied under a name of its own, one with a byte changed.
    test::WriteBytes(folders.data / "copy.dat", firstBytes);
    // The middle byte gets its lowest bit flipped, and the result overwrites the second file under
    // its own name.
    std::vector<std::uint8_t> damaged = secondBytes;
    damaged[damaged.size() / 2] ^= 0x01;
    test::WriteBytes(folders.data / secondName, damaged);

    const test::CliRun list = Cli({"list"}, "master\n");
    EXPECT_EQ(list.status, 0);
    // A single newline means a single line of output: only the intact first account is listed, and
    // list still succeeds.
    EXPECT_EQ(list.out.find('\n'), list.out.rfind('\n')) << "one account is left: " << list.out;
    for (const std::string& named : {std::string("copy.dat"), secondName}) {
        // Each file that does not open is named on a line of its own, indented by four spaces. The
        // byte-identical copy counts among them.
        EXPECT_NE(list.err.find("\n    " + named), std::string::npos) << list.err;
    }
    EXPECT_EQ(list.err.find(firstName), std::string::npos) << list.err;
    // The other reading commands name the copied file the same way.
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"list", "--json"}, {"search", "a"}, {"show", "Bank"}}) {
        const test::CliRun run = Cli(words, "master\n");
        EXPECT_NE(run.err.find("\n    copy.dat"), std::string::npos) << words[0] << ": " << run.err;
    }
}

TEST_F(ProtectionCommandsTest, AScrambledAccountInAProtectedStoreIsMarkedAndOnlyAskedForTakesItIn)
{
    AddTwo();
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    // A record written in the plain scrambled form, as in an unprotected store. Its stem 999
    // matches the file name used below.
    AccountRecord planted;
    planted.AccountName = u"Planted";
    planted.Url = "https://phish.example";
    planted.FileStem = "999";
    planted.Kind = kKindSaved;
    planted.SlotCount = 2;
    planted.Slots[0].Value = "pw";
    // Slot 1 holds the user name, as the JSON check's "userName": "user" shows; slot 0 holds the
    // password.
    planted.Slots[1].Value = "user";
    planted.UseCount = 500;
    const std::vector<std::uint8_t> scrambled = WriteAccountFile(planted, CurrentUserName());
    test::WriteBytes(folders.data / "999.dat", scrambled);

    const test::CliRun list = Cli({"list"}, "master\n");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out.substr(0, list.out.find('\n')), "Planted (not protected)");
    EXPECT_EQ(list.out.find("Bank (not protected)"), std::string::npos);
    const test::CliRun json = Cli({"list", "--json"}, "master\n");
    EXPECT_NE(json.out.find("\"name\": \"Planted\", \"url\": \"https://phish.example\", \"userName\": \"user\", "
                            "\"accountId\": \"\", \"comment\": \"\", \"useCount\": 500, \"notProtected\": true}"),
              std::string::npos)
        << json.out;
    // Together with the check above, equal first and last positions mean the marker appears
    // exactly once.
    EXPECT_EQ(json.out.find("\"notProtected\""), json.out.rfind("\"notProtected\""))
        << "only the planted account is marked: " << json.out;
    EXPECT_NE(Cli({"show", "Planted"}, "master\n").out.find("Protection: not protected"), std::string::npos);
    EXPECT_EQ(Cli({"show", "Bank"}, "master\n").out.find("Protection:"), std::string::npos);

    // A Login asks first: without --yes nothing is counted or written.
    const test::CliRun refused = Cli({"login", "Planted", "--no-open"}, "master\n");
    // Without --yes the login fails with no output, and the file keeps its exact bytes, so the use
    // count is not raised.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(test::ReadBytes(folders.data / "999.dat"), scrambled);
    // With --yes it is counted and written back scrambled, never encrypted.
    ASSERT_EQ(Cli({"login", "Planted", "--no-open", "--yes"}, "master\n").status, 0);
    // After a login with --yes the file still has no protection marker: it is written back in the
    // scrambled form.
    const auto afterLogin = test::ReadBytes(folders.data / "999.dat");
    EXPECT_FALSE(ProtectedAccountFile::HasMarker(afterLogin));
    AccountRecord counted;
    ASSERT_TRUE(ParseAccountLine(ReadAccountFile(afterLogin, CurrentUserName()).text, counted));
    // The use count goes from 500 to 501 and the URL is unchanged, so only the count was updated.
    EXPECT_EQ(counted.UseCount, 501U);
    EXPECT_EQ(counted.Url, planted.Url);

    // protect run again takes it in.
    ASSERT_EQ(Cli({"protect"}, "master\n").status, 0);
    // Running protect again with the same master password encrypts the planted file, and it is no
    // longer marked in the list.
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(test::ReadBytes(folders.data / "999.dat")));
    const test::CliRun taken = Cli({"list"}, "master\n");
    EXPECT_EQ(taken.out.find("(not protected)"), std::string::npos) << taken.out;
    EXPECT_NE(taken.out.find("Planted"), std::string::npos) << taken.out;
}

TEST_F(ProtectionCommandsTest, ProtectionCommandsTakeNoArguments)
{
    // An extra argument gives status 2, not the 1 used for refusals, and no key file is created.
    EXPECT_EQ(Cli({"protect", "now"}, "m\n").status, 2);
    EXPECT_FALSE(KeyFileExists());
}

} // namespace
} // namespace lk
