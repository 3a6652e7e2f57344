// Copying an account's fields: the password marked as a secret and cleared
// after the delay only while the clipboard still holds it, and at the end.
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/UserName.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/SecretClipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace lk::test {
namespace {

class ClipboardTest : public AppFixture
{
protected:
    // Clears the clipboard before anything else, so text left by an earlier test cannot satisfy a
    // later expectation. Then writes one account, Mail, with an address, user name and password,
    // starts the program and shows Mail in the form through tab 1.
    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        AccountFixture mail = Named(u"Mail");
        mail.url = "https://mail.example";
        mail.userName = "anna";
        mail.password = "s3cret";
        WriteAccount(mail);
        StartApp();
        SelectInTab(1, u"Mail");
    }

    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
    // Hands out the frame's own SecretClipboard, so the tests drive and inspect the same countdown
    // that the copy commands start.
    SecretClipboard& Clipboard() const { return Frame().Clipboard(); }
    // Runs the countdown to its end, a second at a time, as its timer would.
    void RunOutTheDelay() const
    {
        // The 100-tick bound keeps a countdown that never finishes from hanging the test. With the
        // default 10 s delay the loop stops after 10 ticks, once IsClearPending turns false.
        for (int i = 0; i < 100 && Clipboard().IsClearPending(); ++i) {
            Clipboard().Tick();
        }
    }
};

TEST_F(ClipboardTest, CopyPasswordIsMarkedAndClearedAfterTheDelay)
{
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    EXPECT_EQ(ClipboardText(), "s3cret");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // Only a password copy carries this MIME entry with the value "secret"; the user-name test
    // checks that it is empty there.
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Password copied; the clipboard clears in 10 s.");
    EXPECT_TRUE(Clipboard().IsClearPending());
    // Each Tick takes one second off and rewrites the status message, as 10 s becoming 9 s shows.
    // The text stays on the clipboard until the count runs out.
    EXPECT_EQ(Clipboard().RemainingSeconds(), 10);
    Clipboard().Tick();
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Password copied; the clipboard clears in 9 s.");
    EXPECT_EQ(ClipboardText(), "s3cret");
    RunOutTheDelay();
    EXPECT_TRUE(ClipboardText().isEmpty());
    EXPECT_EQ(Document().GetTitle(), u"Mail") << "copying changes nothing in the form";
}

TEST_F(ClipboardTest, WhatWasCopiedSinceStays)
{
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    // Puts other text on the clipboard while the countdown runs. At the end of the countdown the
    // clipboard no longer holds the password, so it is left untouched and the countdown stops.
    QGuiApplication::clipboard()->setText("something else");
    RunOutTheDelay();
    EXPECT_EQ(ClipboardText(), "something else");
    EXPECT_FALSE(Clipboard().IsClearPending());
}

TEST_F(ClipboardTest, UserNameAndUrlAreNoSecrets)
{
    ASSERT_TRUE(Command(cmd::kCopyUserName));
    EXPECT_EQ(ClipboardText(), "anna");
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data("x-kde-passwordManagerHint").isEmpty());
    EXPECT_FALSE(Clipboard().IsClearPending());
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "User name copied.");
    ASSERT_TRUE(Command(cmd::kCopyUrl));
    EXPECT_EQ(ClipboardText(), "https://mail.example");
}

TEST_F(ClipboardTest, CopyingCountsNoUse)
{
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    ASSERT_TRUE(Command(cmd::kCopyUserName));
    // Rereads the accounts from their files. A use count of 0 then shows that neither copy wrote a
    // use to disk.
    Document().RefreshAccounts();
    const AccountRecord* mail = Document().Accounts().GetAt(0);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->UseCount, 0u);
}

TEST_F(ClipboardTest, TheDelayIsASettingAndZeroNeverClears)
{
    // The delay is read from the settings at each copy: 3 gives a 3 s countdown. The next copy,
    // with 0, starts no countdown, shows a message without seconds and leaves the password on the
    // clipboard.
    QSettings("Local AppWizard-Generated Applications", "LedgerKeeper").setValue(SecretClipboard::kClearDelayKey, 3);
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Password copied; the clipboard clears in 3 s.");
    QSettings("Local AppWizard-Generated Applications", "LedgerKeeper").setValue(SecretClipboard::kClearDelayKey, 0);
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    EXPECT_FALSE(Clipboard().IsClearPending());
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Password copied.");
    EXPECT_EQ(ClipboardText(), "s3cret");
}

TEST_F(ClipboardTest, TheEndOfTheProgramClearsAnUnchangedClipboard)
{
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    // Destroying the program while it still holds the copied password empties the clipboard.
    app.reset();
    EXPECT_TRUE(ClipboardText().isEmpty());
}

TEST_F(ClipboardTest, TheTreesContextMenuCopiesTheItemUnderIt)
{
    // A new account first blanks the form, so the later check that nothing is shown proves that
    // copying from the tree does not open the item.
    Command(cmd::kAccountNew);
    const QModelIndex item = ItemNamed(*Pane().FrequencyTree(), u"Mail");
    ASSERT_TRUE(item.isValid());
    Pane().RunItemCommand(*Pane().FrequencyTree(), item, cmd::kCopyPassword);
    EXPECT_EQ(ClipboardText(), "s3cret");
    EXPECT_TRUE(Clipboard().IsClearPending());
    Pane().RunItemCommand(*Pane().FrequencyTree(), item, cmd::kCopyUrl);
    EXPECT_EQ(ClipboardText(), "https://mail.example");
    EXPECT_EQ(Form().ShownAccount(), nullptr) << "copying opens nothing";

    // Login from the menu opens the account and logs in with it.
    desktop.answers = {};
    Pane().RunItemCommand(*Pane().FrequencyTree(), item, cmd::kAccountLogin);
    ASSERT_EQ(desktop.openedAddresses.size(), 1u);
    // The address has no query of its own, so the account name is joined with "?".
    EXPECT_EQ(desktop.openedAddresses.front(), "https://mail.example?LedgerAt=Mail");
}

// Shift+F10 opens the item menu of the current row, as the Menu key does; its
// copy acts on that row.
TEST_F(ClipboardTest, ShiftF10OpensTheTreesItemMenu)
{
    // Starts from an empty clipboard, so the password can only have come from the menu's copy.
    QGuiApplication::clipboard()->clear();
    bool shown = false;
    // The menu runs its own loop: the copy is chosen from within it.
    QTimer::singleShot(0, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        shown = true;
        for (QAction* action : menu->actions()) {
            if (action->data().toInt() == cmd::kCopyPassword) {
                menu->setActiveAction(action);
            }
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Sends the key to the alphabet tree; the copy acts on that tree's current row.
    QTest::keyClick(Pane().AlphabetTree(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ClipboardText(), "s3cret");
}

// The next start lists the accounts from the index the first one kept: what
// the menu copies, and what its Login saves, is still the whole account.
TEST_F(ClipboardTest, AStartFromTheAccountIndexActsOnWholeAccounts)
{
    RestartFromAccountIndex();
    ASSERT_EQ(Document().Accounts().GetCount(), 1);
    // After the restart the account is only listed, so the copy and the Login below must fetch the
    // full record to work.
    ASSERT_TRUE(Document().Accounts().GetAt(0)->ListedOnly);
    const QModelIndex item = ItemNamed(*Pane().FrequencyTree(), u"Mail");
    ASSERT_TRUE(item.isValid());
    Pane().RunItemCommand(*Pane().FrequencyTree(), item, cmd::kCopyPassword);
    EXPECT_EQ(ClipboardText(), "s3cret");

    desktop.answers = {};
    Pane().RunItemCommand(*Pane().FrequencyTree(), item, cmd::kAccountLogin);
    ASSERT_EQ(desktop.openedAddresses.size(), 1u);
    // Reads the folders afresh through a separate document. This proves that Login wrote the whole
    // account, password included, to disk, along with a use count raised from 0 to 1.
    CReaderDoc reader(DocumentContext{folders, CurrentUserName(), &desktop, nullptr, {}});
    reader.RefreshAccounts();
    ASSERT_EQ(reader.Accounts().GetCount(), 1);
    EXPECT_EQ(reader.Accounts().GetAt(0)->Slots[kPasswordSlot].Value.view(), "s3cret");
    EXPECT_EQ(reader.Accounts().GetAt(0)->UseCount, 1u);
}

} // namespace
} // namespace lk::test
