/*
 * Tests reloading one account from its file and deleting an account once the user confirms.
 * StoreReloadTest saves the record "Before" with stem acct in SetUp; tests then rewrite acct.dat
 * and call ReloadAccount. The record takes the file's fields only when a whole account line is
 * read, and otherwise keeps what ExpectUnchanged checks. StoreDeleteTest saves records and hands
 * them to the document's account list; the scripted desktop supplies yes or no and records
 * questions and messages, and tests then check the data folder and the list.
 */
#include "core/document/StoreFixture.h"
#include "core/store/HandBuiltFile.h"

#include <functional>

namespace lk {
namespace {

class StoreReloadTest : public test::StoreFixture
{
protected:
    std::unique_ptr<CReaderDoc> document = MakeDocument();
    // The stem acct makes the record's file acct.dat, which each test rewrites.
    AccountRecord record = Account(u"Before", "acct");

    void SetUp() override
    {
        record.Comment = u"before";
        // Saved first so acct.dat exists before the test changes it.
        ASSERT_TRUE(document->Store().SaveAccount(record));
    }

    // The fields as SetUp saved them.
    void ExpectUnchanged() const
    {
        EXPECT_EQ(record.AccountName.view(), u"Before");
        EXPECT_EQ(record.Comment.view(), u"before");
        EXPECT_EQ(record.FileStem.view(), "acct");
    }
};

TEST_F(StoreReloadTest, TakesWhatTheFileHoldsNow)
{
    AccountRecord changed = Account(u"After", "acct");
    changed.Comment = u"after";
    changed.UseCount = 8;
    // The file is replaced without going through the store; reload takes every field from it,
    // UseCount included.
    PutAccount("acct.dat", changed);
    EXPECT_TRUE(document->Store().ReloadAccount(record));
    EXPECT_EQ(record.AccountName.view(), u"After");
    EXPECT_EQ(record.Comment.view(), u"after");
    EXPECT_EQ(record.UseCount, 8u);
}

TEST_F(StoreReloadTest, AFileWhoseLineHasNoStemKeepsTheRecordsStem)
{
    // The file's line has no stem, so the record keeps "acct".
    PutAccount("acct.dat", Account(u"After"));
    EXPECT_TRUE(document->Store().ReloadAccount(record));
    EXPECT_EQ(record.AccountName.view(), u"After");
    EXPECT_EQ(record.FileStem.view(), "acct");
}

TEST_F(StoreReloadTest, ALineThatDoesNotParseChangesNothing)
{
    // Only the first fields are there: a half-read line would mix them into the record.
    test::WriteBytes(DataFile("acct.dat"), test::HandBuiltFile(u"aux,Half,https://half,", kUser));
    // The reload returns true yet takes nothing: aux text and url of the half line stay empty.
    EXPECT_TRUE(document->Store().ReloadAccount(record));
    ExpectUnchanged();
    EXPECT_TRUE(record.AuxText.empty());
    EXPECT_TRUE(record.Url.empty());
}

// One way to alter acct.dat before the reload, with the return value the reload must give.
struct ReloadCase
{
    const char* what;
    std::function<void(const std::filesystem::path&)> prepare;
    bool result;
    // Test output shows only the case description.
    friend void PrintTo(const ReloadCase& row, std::ostream* out) { *out << row.what; }
};

class StoreReloadOutcomeTest : public StoreReloadTest, public testing::WithParamInterface<ReloadCase>
{};

TEST_P(StoreReloadOutcomeTest, LeavesTheRecordAsItWas)
{
    GetParam().prepare(DataFile("acct.dat"));
    // In every case the record keeps SetUp's fields; only the result differs: false for the
    // 20-byte file, true for a missing file, one without a marker, one with an empty body and one
    // of another user.
    EXPECT_EQ(document->Store().ReloadAccount(record), GetParam().result);
    ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreReloadOutcomeTest,
    testing::Values(ReloadCase{"missing", [](const auto& file) { std::filesystem::remove(file); }, true},
                    ReloadCase{"short", [](const auto& file) { test::WriteBytes(file, test::Bytes(20, 1)); }, false},
                    ReloadCase{"no marker", [](const auto& file) { test::WriteBytes(file, test::Bytes(80, 0x20)); },
                               true},
                    ReloadCase{"no body",
                               [](const auto& file) {
                                   test::WriteBytes(file, test::HandBuiltFile(u"", test::StoreFixture::kUser));
                               },
                               true},
                    ReloadCase{"another user",
                               [](const auto& file) {
                                   test::WriteBytes(
                                       file,
                                       WriteAccountFile(test::StoreFixture::Account(u"Other", "acct"), u"intruder"));
                               },
                               true}),
    [](const auto& info) {
        std::string name = info.param.what;
        // Spaces become underscores, so "no marker" becomes no_marker in the test name.
        for (char& c : name) {
            c = c == ' ' ? '_' : c;
        }
        return name;
    });

TEST_F(StoreReloadTest, ARecordWithoutAStemIsLeftAlone)
{
    AccountRecord fresh = Account(u"Fresh");
    // With no stem no file is read; the record stays as it is and the result is true.
    EXPECT_TRUE(document->Store().ReloadAccount(fresh));
    EXPECT_EQ(fresh.AccountName.view(), u"Fresh");
    EXPECT_TRUE(fresh.FileStem.empty());
}

class StoreDeleteTest : public test::StoreFixture
{
protected:
    std::unique_ptr<CReaderDoc> document = MakeDocument();

    // Saves the record, then gives it to the document's list, returning the pointer DeleteAccount
    // takes; it stays valid while the list owns the record.
    AccountRecord* AddSaved(std::u16string_view name, std::string_view stem)
    {
        auto record = std::make_unique<AccountRecord>(Account(name, stem));
        EXPECT_TRUE(document->Store().SaveAccount(*record));
        AccountRecord* raw = record.get();
        document->Accounts().Add(std::move(record));
        return raw;
    }
};

// The exact question the delete shows, with no owner window.
const test::ScriptedDesktop::Shown kDeleteQuestion{u"Are you sure that you want to delete this account?",
                                                   u"LedgerKeeper - Warning", DesktopPort::Owner::None};

TEST_F(StoreDeleteTest, WithoutARecordThereIsNothingToAsk)
{
    // With no record, the delete returns true and asks nothing.
    EXPECT_TRUE(document->DeleteAccount(nullptr));
    EXPECT_TRUE(desktop.questions.empty());
}

TEST_F(StoreDeleteTest, AnsweringNoChangesNothing)
{
    AccountRecord* record = AddSaved(u"Stay", "stay");
    desktop.answers = {false};
    // Answering no returns false; the file and the record's place in the list stay.
    EXPECT_FALSE(document->DeleteAccount(record));
    EXPECT_EQ(desktop.questions, std::vector<test::ScriptedDesktop::Shown>{kDeleteQuestion});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"stay.dat"});
    EXPECT_EQ(document->Accounts().IndexOf(record), 0);
}

TEST_F(StoreDeleteTest, AnsweringYesRemovesTheFileAndTheRecord)
{
    AddSaved(u"Keep", "keep");
    AccountRecord* record = AddSaved(u"Go", "go");
    desktop.answers = {true};
    // Yes removes only this account's file and record; the other account stays.
    EXPECT_TRUE(document->DeleteAccount(record));
    EXPECT_EQ(desktop.questions, std::vector<test::ScriptedDesktop::Shown>{kDeleteQuestion});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"keep.dat"});
    EXPECT_EQ(NamesOf(document->Accounts()), std::vector<std::u16string>{u"Keep"});
}

TEST_F(StoreDeleteTest, ARecordWithoutAStemStaysAfterYes)
{
    auto owned = std::make_unique<AccountRecord>(Account(u"Unsaved"));
    AccountRecord* record = owned.get();
    document->Accounts().Add(std::move(owned));
    desktop.answers = {true};
    // A record without a stem has no file: the delete returns false and the record stays in the
    // list.
    EXPECT_FALSE(document->DeleteAccount(record));
    EXPECT_EQ(document->Accounts().IndexOf(record), 0);
}

TEST_F(StoreDeleteTest, AnUnusableStemDeletesNothingOutsideTheDataFolder)
{
    test::WriteBytes(folders.product / "victim.dat", {'v'});
    auto owned = std::make_unique<AccountRecord>(Account(u"Evil", "../victim"));
    AccountRecord* record = owned.get();
    document->Accounts().Add(std::move(owned));
    desktop.answers = {true};
    // A stem that climbs out of the data folder is refused: false, and the file in the product
    // folder stays.
    EXPECT_FALSE(document->DeleteAccount(record));
    EXPECT_TRUE(std::filesystem::exists(folders.product / "victim.dat"));
}

TEST_F(StoreDeleteTest, OnlyARegularFileIsDeleted)
{
    // A folder, or a link to an account file, that has an account's name stays,
    // and the delete says the account could not be deleted.
    std::filesystem::create_directory(DataFile("folder.dat"));
    test::WriteBytes(folders.product / "target.dat", {'t'});
    std::filesystem::create_symlink(folders.product / "target.dat", DataFile("link.dat"));
    // Each pair gives a stem and the cause text the error message must end with.
    for (const auto& [stem, cause] : {std::pair<std::string, std::u16string>{"folder", u"Is a directory"},
                                      std::pair<std::string, std::u16string>{"link", u"Operation not permitted"}}) {
        SCOPED_TRACE(stem);
        // The path is widened char by char into the message text, so the expected message holds
        // only if the path is plain ASCII.
        const std::string file = DataFile(stem + ".dat").string();
        desktop.messages.clear();
        auto owned = std::make_unique<AccountRecord>(Account(u"Odd", stem));
        AccountRecord* record = owned.get();
        document->Accounts().Add(std::move(owned));
        desktop.answers = {true};
        EXPECT_FALSE(document->DeleteAccount(record));
        EXPECT_EQ(desktop.messages, (std::vector<test::ScriptedDesktop::Shown>{
                                        {u"The account could not be deleted.\nCould not remove " +
                                             std::u16string(file.begin(), file.end()) + u": " + cause,
                                         u"LedgerKeeper - Error", DesktopPort::Owner::None}}));
        // The record stays in the list after the failed delete.
        EXPECT_GE(document->Accounts().IndexOf(record), 0);
    }
    // The folder and the link stay, and so does the link's target.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"folder.dat", "link.dat"}));
    EXPECT_TRUE(std::filesystem::exists(folders.product / "target.dat"));
}

TEST_F(StoreDeleteTest, ARecordOutsideTheListStillLosesItsFile)
{
    AccountRecord outside = Account(u"Outside", "outside");
    ASSERT_TRUE(document->Store().SaveAccount(outside));
    AddSaved(u"Inside", "inside");
    desktop.answers = {true};
    // The record is in no list, yet the delete removes its file; the list keeps its one record.
    EXPECT_TRUE(document->DeleteAccount(&outside));
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"inside.dat"});
    EXPECT_EQ(document->Accounts().GetCount(), 1);
}

} // namespace
} // namespace lk
