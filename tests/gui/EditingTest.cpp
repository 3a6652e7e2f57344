/*
 * Tests how the account form saves, deletes and logs in, judged by what reaches the account files
 * in the data folder, the questions and messages the scripted desktop records, and the addresses
 * it opens. Stored reads a file back for the current user and parses its account line, so each
 * check is made against the disk, not the form. Most actions end by blanking the form, while a
 * failed write keeps the form's content. The pane's toolbar buttons are shown to do the same as
 * the form's own.
 */
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/UserName.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/ToolPage.h"

#include <QAction>
#include <QToolBar>

namespace lk::test {
namespace {

// Compared word for word with what the scripted desktop records, so the dialog texts must match
// exactly.
const std::u16string kUpdateQuestion = u"Do you want to save updated account information?";
const std::u16string kInvalidQuestion = u"Invalid login information... Save anyway?";
const std::u16string kWarning = u"LedgerKeeper - Warning";

class EditingTest : public AppFixture
{
protected:
    void Open(std::u16string_view name)
    {
        SelectInTab(1, name);
        ASSERT_NE(Form().ShownAccount(), nullptr);
        // Checks the name as well as the presence, so a selection that landed on another account
        // fails here.
        ASSERT_EQ(Form().ShownAccount()->AccountName.view(), name);
    }

    std::filesystem::path FileOf(std::u16string_view name)
    {
        const std::ptrdiff_t index = Document().Accounts().FindByName(name);
        EXPECT_GE(index, 0);
        // A file is named after its FileStem with ".dat" in the data folder. The EXPECT reports a
        // name that is not listed.
        return folders.data / (Document().Accounts().GetAt(index)->FileStem.str() + ".dat");
    }

    // The account as its file holds it now.
    AccountRecord Stored(const std::filesystem::path& file)
    {
        const AccountFileContent content = ReadAccountFile(ReadBytes(file), CurrentUserName());
        AccountRecord record;
        // The file must decode as text for the current user before its line is parsed.
        EXPECT_EQ(content.outcome, AccountFileOutcome::Text);
        EXPECT_TRUE(ParseAccountLine(content.text, record));
        return record;
    }

    void ExpectBlankForm()
    {
        EXPECT_EQ(Form().ShownAccount(), nullptr);
        EXPECT_TRUE(Box(ctl::kAccountBox)->text().isEmpty());
        // A blank form leaves the document titled "Untitled" and the password masked.
        EXPECT_EQ(Document().GetTitle(), u"Untitled");
        EXPECT_TRUE(Form().IsPasswordHidden());
    }

    QAction* PaneButton(int id)
    {
        for (QAction* action : Pane().FrequencyPage()->ToolBar()->actions()) {
            if (action->data().toInt() == id) {
                return action;
            }
        }
        // Null when the frequency page has no button for the id.
        return nullptr;
    }
};

TEST_F(EditingTest, ANewAccountWithTwoLoginBoxesIsSavedAtOnce)
{
    StartApp();
    Button(cmd::kAccountNew)->click();
    Box(ctl::kAccountBox)->setText("Mail");
    Box(ctl::kUrlBox)->setText("https://mail.example");
    Box(ctl::kUserNameBox)->setText("alice");
    Box(ctl::kPasswordBox)->setText("pw");
    Button(cmd::kAccountSave)->click();

    // Filled user name and password boxes mean no question, and the account is saved at once with
    // two slots and a use count of 0.
    EXPECT_TRUE(desktop.questions.empty());
    ExpectBlankForm();
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Mail"}));
    const AccountRecord stored = Stored(FileOf(u"Mail"));
    EXPECT_EQ(stored.Kind, kKindSaved);
    EXPECT_EQ(stored.SlotCount, 2u);
    EXPECT_EQ(stored.Slots[kUserNameSlot].Value.view(), "alice");
    EXPECT_EQ(stored.Slots[kPasswordSlot].Value.view(), "pw");
    EXPECT_EQ(stored.UseCount, 0u);
}

TEST_F(EditingTest, ANewAccountWithOneLoginBoxAsksAndNoSavesNothing)
{
    StartApp();
    Box(ctl::kAccountBox)->setText("Mail");
    Box(ctl::kUrlBox)->setText("https://mail.example");
    Box(ctl::kPasswordBox)->setText("pw");
    desktop.answers = {false};
    Button(cmd::kAccountSave)->click();
    ASSERT_EQ(desktop.questions.size(), 1u);
    // Owner::Form records that the form owns the warning. Answering no saves nothing and still
    // blanks the form.
    EXPECT_EQ(desktop.questions[0], (ScriptedDesktop::Shown{kInvalidQuestion, kWarning, DesktopPort::Owner::Form}));
    ExpectBlankForm();
    EXPECT_TRUE(FileNames(folders.data).empty());
}

TEST_F(EditingTest, AShownAccountWithOneLoginBoxEmptyAsksOnEverySave)
{
    AccountFixture account = Named(u"Mail");
    // Empties one login box of the stored account, so each save of it raises the update question.
    account.accountId = "";
    WriteAccount(account);
    StartApp();
    const std::filesystem::path file = FileOf(u"Mail");
    const auto before = ReadBytes(file);

    // Two rounds show that the question is asked again each time rather than remembered. Each "no"
    // leaves the file byte for byte as it was.
    for (int round = 0; round < 2; ++round) {
        Open(u"Mail");
        desktop.answers = {false};
        Button(cmd::kAccountSave)->click();
        ASSERT_EQ(desktop.questions.size(), static_cast<std::size_t>(round + 1));
        EXPECT_EQ(desktop.questions.back(),
                  (ScriptedDesktop::Shown{kUpdateQuestion, kWarning, DesktopPort::Owner::Form}));
        ExpectBlankForm();
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(EditingTest, AnEmptiedUrlSavesNothingAndSaysNothing)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    const std::filesystem::path file = FileOf(u"Mail");
    const auto before = ReadBytes(file);
    Open(u"Mail");
    Box(ctl::kUrlBox)->clear();
    // With the URL emptied, Save asks nothing, writes nothing and only blanks the form.
    Button(cmd::kAccountSave)->click();
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_TRUE(desktop.messages.empty());
    ExpectBlankForm();
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(EditingTest, AChangeAnsweredYesIsWrittenOverTheAccountsOwnFile)
{
    AccountFixture account = Named(u"Mail");
    account.useCount = 7;
    WriteAccount(account);
    StartApp();
    const std::filesystem::path file = FileOf(u"Mail");
    Open(u"Mail");
    Box(ctl::kUrlBox)->setText("https://new.example");
    desktop.answers = {true};
    // Ctrl+S runs the form's Save.
    ASSERT_TRUE(Command(cmd::kFileSave));
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].text, kUpdateQuestion);
    const AccountRecord stored = Stored(file);
    EXPECT_EQ(stored.Url.view(), "https://new.example");
    EXPECT_EQ(stored.UseCount, 7u);
    ExpectBlankForm();
    // The answer yes rewrites the account's own file: the URL changes, the use count of 7 is kept,
    // and the folder still holds a single file.
    EXPECT_EQ(FileNames(folders.data).size(), 1u);
}

TEST_F(EditingTest, AFailedWriteKeepsWhatTheFormHolds)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    const std::filesystem::path file = FileOf(u"Mail");
    Open(u"Mail");
    // A folder where the account file must go: the write can't replace it.
    std::filesystem::remove(file);
    // A non-empty directory now stands where the account file must be written, so the write fails.
    std::filesystem::create_directories(file / "blocker");
    Box(ctl::kUrlBox)->setText("https://typed.example");
    desktop.answers = {true};
    Button(cmd::kAccountSave)->click();

    ASSERT_EQ(desktop.messages.size(), 1u);
    // The program's own line, then why.
    EXPECT_EQ(desktop.messages[0].text, u"The account could not be saved.\nIs a directory");
    EXPECT_EQ(desktop.messages[0].caption, u"LedgerKeeper - Error");
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://typed.example");
    ASSERT_NE(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Form().ShownAccount()->AccountName.view(), u"Mail");
    // After the failure the form keeps the typed URL and the shown account, which is still in the
    // document's list.
    EXPECT_GE(Document().Accounts().IndexOf(Form().ShownAccount()), 0);
}

TEST_F(EditingTest, DeleteAsksAndOnYesRemovesTheAccount)
{
    WriteAccount(Named(u"Mail"));
    WriteAccount(Named(u"Bank"));
    StartApp();
    const std::filesystem::path file = FileOf(u"Mail");

    Open(u"Mail");
    desktop.answers = {false};
    Button(cmd::kAccountDelete)->click();
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0], (ScriptedDesktop::Shown{u"Are you sure that you want to delete this account?",
                                                            kWarning, DesktopPort::Owner::None}));
    EXPECT_TRUE(std::filesystem::exists(file));
    ExpectBlankForm();

    Open(u"Mail");
    desktop.answers = {true};
    Button(cmd::kAccountDelete)->click();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank"}));
    ExpectBlankForm();

    // With no account shown Delete asks nothing.
    Button(cmd::kAccountDelete)->click();
    // Still two questions: with no account shown, Delete asks nothing.
    EXPECT_EQ(desktop.questions.size(), 2u);
}

TEST_F(EditingTest, LoginCountsKeepsAClearedBoxAndOpensTheAddress)
{
    AccountFixture account = Named(u"Mail");
    account.url = "https://mail.example/?x=1";
    account.userName = "alice";
    account.useCount = 2;
    WriteAccount(account);
    StartApp();
    const std::filesystem::path file = FileOf(u"Mail");
    Open(u"Mail");
    Box(ctl::kUserNameBox)->clear();
    Button(cmd::kRevealPassword)->click();
    ASSERT_FALSE(Form().IsPasswordHidden());
    Button(cmd::kAccountLogin)->click();

    ASSERT_EQ(desktop.openedAddresses.size(), 1u);
    // The URL already has a query, so the account name is joined with "&", where an address
    // without one takes "?".
    EXPECT_EQ(desktop.openedAddresses[0], "https://mail.example/?x=1&LedgerAt=Mail");
    const AccountRecord stored = Stored(file);
    EXPECT_EQ(stored.UseCount, 3u);
    // The login raised the use count from 2 to 3 but did not save the cleared user-name box: the
    // file still holds "alice".
    EXPECT_EQ(stored.Slots[kUserNameSlot].Value.view(), "alice");
    // The form still shows the account, with the password masked again.
    ASSERT_NE(Form().ShownAccount(), nullptr);
    EXPECT_TRUE(Form().IsPasswordHidden());
    // The revealed password is masked again after the login and the box is read-only.
    EXPECT_TRUE(Box(ctl::kPasswordBox)->isReadOnly());
}

TEST_F(EditingTest, LoginWithNoAccountShownOpensNothing)
{
    StartApp();
    Box(ctl::kUrlBox)->setText("https://typed.example");
    Button(cmd::kAccountLogin)->click();
    EXPECT_TRUE(desktop.openedAddresses.empty());
    // Only a shown account can log in: typing a URL opens nothing and writes no file.
    EXPECT_TRUE(FileNames(folders.data).empty());
    EXPECT_TRUE(Form().IsPasswordHidden());
}

TEST_F(EditingTest, ThePanesButtonsActOnTheFormAsItsOwnDo)
{
    WriteAccount(Named(u"Mail"));
    WriteAccount(Named(u"Bank"));
    StartApp();
    Open(u"Mail");
    PaneButton(cmd::kAccountLogin)->trigger();
    ASSERT_EQ(desktop.openedAddresses.size(), 1u);
    // The address comes from the account's default URL, with the name joined by "?".
    EXPECT_EQ(desktop.openedAddresses[0], "https://example.com?LedgerAt=Mail");

    Box(ctl::kUrlBox)->setText("https://changed.example");
    desktop.answers = {true};
    PaneButton(cmd::kAccountSave)->trigger();
    EXPECT_EQ(Stored(FileOf(u"Mail")).Url.view(), "https://changed.example");
    ExpectBlankForm();

    Open(u"Bank");
    const std::filesystem::path bank = FileOf(u"Bank");
    desktop.answers = {true};
    // The same yes answer lets the pane's Delete remove Bank's file, just as the form's button
    // does.
    PaneButton(cmd::kAccountDelete)->trigger();
    EXPECT_FALSE(std::filesystem::exists(bank));
    ExpectBlankForm();
}

} // namespace
} // namespace lk::test
