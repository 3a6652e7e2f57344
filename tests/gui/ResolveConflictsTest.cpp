// Tools > Resolve Conflicts...: an account whose file has a second version (a
// folder-sync tool's conflict copy) is shown side by side, passwords masked
// until asked for; each of the three choices leaves the account resolved, no
// copy behind, and the command off again. In a protected store, a scrambled
// copy planted under a sync tool's conflict name is marked, and keeping it asks.
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/document/ConflictTexts.h"
#include "core/document/StoreProtection.h"
#include "core/otp/TotpSlot.h"
#include "core/platform/UserName.h"
#include "core/protect/KeyDerivationCost.h"
#include "core/store/AccountFile.h"
#include "gui/shell/ResolveConflictsDialog.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>

namespace lk::test {
namespace {

namespace fs = std::filesystem;

using RecordChange = std::function<void(AccountRecord&)>;

// Fixture for the conflict dialog: it plants conflicting account files before the app starts, runs
// the dialog from inside its own modal loop, and reads back the passwords and files left
// afterwards.
class ResolveConflictsTest : public ProtectedAppFixture
{
protected:
    // An account saved here as `mine` and, under the same stem, a sync tool's
    // conflict copy of it as `theirs`, changed further by `change`. Returns the stem.
    std::string WriteConflict(const AccountFixture& mine, const AccountFixture& theirs, const char* device = "ABCDEFG",
                              const RecordChange& change = {})
    {
        // Passing no stem lets the save choose one; the stem the record holds after saving is then
        // used for both versions, so the copy pairs with this account.
        std::string stem = Save(folders, mine, {});
        // The other version is saved in a folder tree of its own, since saving it into `folders`
        // under the same stem would overwrite `mine`. Naming that tree after the stem keeps two
        // conflicts in one test apart.
        const Folders elsewhere = Folders::Under(temp.path() / ("elsewhere-" + stem));
        fs::create_directories(elsewhere.data);
        Save(elsewhere, theirs, stem, change);
        // Only the saved file is copied, renamed with the conflict name, so the data folder ends
        // up with the account's file plus one copy under the same stem.
        fs::copy_file(elsewhere.data / (stem + ".dat"), folders.data / CopyName(stem, device));
        return stem;
    }

    static std::string CopyName(const std::string& stem, const char* device = "ABCDEFG")
    {
        // The device string ends the name just before ".dat", so two copies of one stem from
        // different devices get different names.
        return stem + ".sync-conflict-20261213-091500-" + device + ".dat";
    }

    std::string Save(const Folders& where, const AccountFixture& account, const std::string& stem,
                     const RecordChange& change = {})
    {
        // Each save uses a fresh document over `where`, separate from the app's, so files can be
        // written before StartApp reads them.
        CReaderDoc writer(DocumentContext{where, CurrentUserName(), &desktop, nullptr});
        AccountRecord record = MakeRecord(account);
        record.FileStem = stem;
        // `change` runs after the stem is set and before saving, so it can make `theirs` differ in
        // fields that WithPassword cannot set, such as a two-factor secret.
        if (change) {
            change(record);
        }
        // EXPECT rather than ASSERT, so a failed save is reported and the stem is still returned.
        EXPECT_TRUE(writer.Store().SaveAccount(record));
        return record.FileStem.str();
    }

    static AccountFixture WithPassword(std::u16string name, std::string password)
    {
        AccountFixture account = Named(std::move(name));
        account.password = std::move(password);
        return account;
    }

    // Runs the command; `inside` acts on the dialog while it is open.
    void RunDialog(const std::function<void(ResolveConflictsDialog&)>& inside, int command = cmd::kResolveConflicts)
    {
        bool seen = false;
        // Command blocks inside the dialog's modal loop, so the check has to be queued first; a
        // zero timeout runs it on the first turn of that loop, when the dialog is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ResolveConflictsDialog*>(QApplication::activeModalWidget());
            // An ASSERT failure here returns only from the lambda; `seen` then stays false, and
            // the EXPECT after Command reports it.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            inside(*dialog);
            // If `inside` did not close the dialog, rejecting it ends the modal loop so that
            // Command can return.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        ASSERT_TRUE(Command(command));
        Settle();
        EXPECT_TRUE(seen);
    }

    std::vector<std::string> Passwords() const
    {
        std::vector<std::string> passwords;
        for (const auto& record : Document().Accounts()) {
            // Reads each account's password slot; the list is sorted so that the order of the
            // document's list does not matter.
            passwords.push_back(record->Slots[kPasswordSlot].Value.str());
        }
        std::sort(passwords.begin(), passwords.end());
        return passwords;
    }

    std::vector<std::string> Files() const { return FileNames(folders.data); }
    // Conflict copies also end in ".dat", so an account in conflict counts twice; e.g. Mail and
    // its copy give 2.
    std::size_t AccountFiles() const
    {
        const std::vector<std::string> names = Files();
        return static_cast<std::size_t>(
            std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".dat"); }));
    }
};

TEST_F(ResolveConflictsTest, IsOfferedOnlyWhileAnAccountIsInConflict)
{
    WriteAccount(Named(u"Bank"));
    StartApp();
    // With no account in conflict the router does not take the command, and the item menu has no
    // entry for it.
    EXPECT_FALSE(Frame().Router().Handles(cmd::kResolveConflicts));
    {
        const std::unique_ptr<QMenu> plain = Pane().MakeItemMenu(Document().Accounts().GetAt(0));
        for (const QAction* action : plain->actions()) {
            EXPECT_NE(action->data().toInt(), cmd::kResolveConflicts);
        }
    }
    // Closes the app, so the next StartApp reads the folder again, now with the conflict copy in
    // it.
    app.reset();

    WriteConflict(WithPassword(u"Mail", "mine"), WithPassword(u"Mail", "theirs"));
    StartApp();
    EXPECT_TRUE(Frame().Router().Handles(cmd::kResolveConflicts));
    const AccountRecord* mail = Document().Accounts().GetAt(Document().Accounts().FindByName(u"Mail"));
    ASSERT_TRUE(mail != nullptr && mail->InConflict);
    const std::unique_ptr<QMenu> menu = Pane().MakeItemMenu(mail);
    // For an account in conflict, Resolve Conflicts is the first entry of its item menu.
    EXPECT_EQ(menu->actions().front()->data().toInt(), cmd::kResolveConflicts);
}

TEST_F(ResolveConflictsTest, ShowsTheVersionsSideBySideWithThePasswordsMaskedUntilAskedFor)
{
    AccountFixture theirs = WithPassword(u"Mail", "theirs");
    // Only the other version has 7 uses, so the Uses row must show that version's own count and
    // not the first one's.
    theirs.useCount = 7;
    WriteConflict(WithPassword(u"Mail", "mine"), theirs);
    StartApp();
    RunDialog([](ResolveConflictsDialog& dialog) {
        ASSERT_NE(dialog.Shown(), nullptr);
        ASSERT_EQ(dialog.KeepButtons().size(), 2);
        // The '&' marks the mnemonic letter, so the two keep buttons get different keyboard
        // shortcuts.
        EXPECT_EQ(dialog.KeepButtons()[0]->text(), "Keep &this");
        EXPECT_EQ(dialog.KeepButtons()[1]->text(), "Keep th&at");
        // A screen reader tells the two apart, though their tooltips are alike.
        EXPECT_NE(dialog.KeepButtons()[0]->accessibleDescription(), dialog.KeepButtons()[1]->accessibleDescription());
        EXPECT_EQ(dialog.KeepEveryButton()->text(), "Keep &both");
        const auto* mine = dialog.findChild<QLineEdit*>("Version1.Password");
        const auto* other = dialog.findChild<QLineEdit*>("Version2.Password");
        ASSERT_TRUE(mine != nullptr && other != nullptr);
        EXPECT_EQ(mine->text(), "mine");
        EXPECT_EQ(other->text(), "theirs");
        EXPECT_EQ(mine->echoMode(), QLineEdit::Password);
        EXPECT_EQ(other->echoMode(), QLineEdit::Password);
        // The password differs, so it is marked; the name does not.
        EXPECT_TRUE(other->font().bold());
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("Version2.Account")->font().bold());
        EXPECT_EQ(dialog.findChild<QLabel*>("Version2.Uses")->text(), "7");
        // Checking the box unmasks both password boxes at once.
        dialog.ShowPasswords()->setChecked(true);
        EXPECT_EQ(mine->echoMode(), QLineEdit::Normal);
        EXPECT_EQ(other->echoMode(), QLineEdit::Normal);
    });
    // Closed without a choice: both versions stay.
    EXPECT_EQ(AccountFiles(), 2U);
    // The conflict is still there, so the command stays available.
    EXPECT_TRUE(Frame().Router().Handles(cmd::kResolveConflicts));
}

TEST_F(ResolveConflictsTest, ATwoFactorSecretInOneVersionIsMarkedWithoutTheSecret)
{
    // Both versions have the password "mine" and only the other gets a two-factor secret, so that
    // secret is the one difference between them.
    WriteConflict(WithPassword(u"Mail", "mine"), WithPassword(u"Mail", "mine"), "ABCDEFG", [](AccountRecord& record) {
        TotpSetup setup;
        setup.Secret = "JBFHX9CSUMMI2IFV";
        // A std::nullopt result means storing the secret reported no error.
        EXPECT_EQ(StoreTotpSecret(record, setup), std::nullopt);
    });
    StartApp();
    RunDialog([](ResolveConflictsDialog& dialog) {
        const auto* mine = dialog.findChild<QLabel*>("Version1.Two-factor code");
        const auto* theirs = dialog.findChild<QLabel*>("Version2.Two-factor code");
        ASSERT_TRUE(mine != nullptr && theirs != nullptr);
        // Both labels read "set" or "not set" and never show the secret, and both are bold because
        // they differ.
        EXPECT_EQ(mine->text(), "not set");
        EXPECT_EQ(theirs->text(), "set");
        EXPECT_TRUE(mine->font().bold());
        EXPECT_TRUE(theirs->font().bold());
        // The passwords are equal, so that box is not bold.
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("Version2.Password")->font().bold());
        // Nothing else differs: the note on fields the form does not show stays away.
        EXPECT_TRUE(dialog.findChild<QLabel*>("HiddenDifferences")->isHidden());
    });
}

// One button choice: the gtest name, how to find its button, the passwords and tree names expected
// after it, and the status message it leaves.
struct Choice
{
    const char* name;
    std::function<QPushButton*(ResolveConflictsDialog&)> button;
    std::vector<std::string> passwords;
    std::vector<std::u16string> names;
    QString status;
};

// gtest prints a parameter with this instead of its raw bytes, so failures name the choice.
void PrintTo(const Choice& c, std::ostream* out)
{
    *out << c.name;
}

class ResolveChoiceTest : public ResolveConflictsTest, public testing::WithParamInterface<Choice>
{};

TEST_P(ResolveChoiceTest, SettlesTheAccountAndLeavesNoCopy)
{
    WriteConflict(WithPassword(u"Mail", "mine"), WithPassword(u"Mail", "theirs"));
    // Bank has no conflict; it checks that resolving Mail leaves other accounts, and the
    // selection, alone.
    WriteAccount(Named(u"Bank"));
    StartApp();
    // Bank is selected before the dialog opens, so the check at the end shows the selection
    // survives the tree being rebuilt.
    SelectInTab(1, u"Bank");
    RunDialog([this](ResolveConflictsDialog& dialog) {
        GetParam().button(dialog)->click();
        // No conflict is left: the dialog has closed itself.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    std::vector<std::string> expected = GetParam().passwords;
    expected.emplace_back("secret"); // Bank's
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Passwords(), expected);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), GetParam().names);
    // One file per tree name: Keep both turns the copy into a third account file, while the other
    // choices delete one file.
    EXPECT_EQ(AccountFiles(), GetParam().names.size());
    for (const std::string& file : Files()) {
        // No file name may still contain the conflict marker, whichever version was kept.
        EXPECT_EQ(file.find("sync-conflict"), std::string::npos) << file;
    }
    for (const auto& record : Document().Accounts()) {
        EXPECT_FALSE(record->InConflict);
    }
    // With no account left in conflict, the command is no longer offered.
    EXPECT_FALSE(Frame().Router().Handles(cmd::kResolveConflicts));
    // What the user had chosen in the trees is still chosen.
    EXPECT_EQ(Pane().AlphabetTree()->SelectedItem().data().toString(), "Bank");
    EXPECT_EQ(Frame().statusBar()->currentMessage(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ResolveChoiceTest,
    testing::Values(Choice{"KeepThis",
                           [](ResolveConflictsDialog& d) { return d.KeepButtons()[0]; },
                           {"mine"},
                           {u"Bank", u"Mail"},
                           "Kept one version of \u201CMail\u201D; the other versions were deleted."},
                    Choice{"KeepThat",
                           [](ResolveConflictsDialog& d) { return d.KeepButtons()[1]; },
                           {"theirs"},
                           {u"Bank", u"Mail"},
                           "Kept one version of \u201CMail\u201D; the other versions were deleted."},
                    Choice{"KeepBoth",
                           [](ResolveConflictsDialog& d) { return d.KeepEveryButton(); },
                           {"mine", "theirs"},
                           {u"Bank", u"Mail", u"Mail (2)"},
                           "Kept both versions of \u201CMail\u201D: the other one is now \u201CMail (2)\u201D."}),
    [](const testing::TestParamInfo<Choice>& info) { return info.param.name; });

TEST_F(ResolveConflictsTest, TheContextMenuOpensOnItsAccountAndTheDialogGoesOnToTheNext)
{
    WriteConflict(WithPassword(u"Mail", "mine"), WithPassword(u"Mail", "theirs"));
    // A second account in conflict, with a different device in its copy name, so the dialog has
    // two accounts to go through.
    const std::string bank = WriteConflict(WithPassword(u"Bank", "mine"), WithPassword(u"Bank", "theirs"), "HIJKLMN");
    StartApp();
    CAccountTree& tree = *Pane().AlphabetTree();
    QModelIndex item;
    // Finds Bank's row by its stem, since both trees list the two accounts by name.
    for (const QModelIndex& row : tree.AccountItems()) {
        if (CAccountTree::RecordOf(row)->FileStem.str() == bank) {
            item = row;
        }
    }
    ASSERT_TRUE(item.isValid());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ResolveConflictsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        ASSERT_NE(dialog->Shown(), nullptr);
        EXPECT_EQ(dialog->Shown()->stem, bank);
        // The chooser lists every account still in conflict: here both.
        EXPECT_EQ(dialog->AccountChooser()->count(), 2);
        // Keep that on Bank; the dialog does not close because Mail is still in conflict.
        dialog->KeepButtons()[1]->click();
        // Bank is resolved; Mail is still to choose.
        ASSERT_NE(dialog->Shown(), nullptr);
        EXPECT_EQ(dialog->Shown()->Name(), u"Mail");
        EXPECT_EQ(dialog->AccountChooser()->count(), 1);
        // Closing the dialog here leaves Mail unresolved, which the last check relies on.
        dialog->reject();
    });
    // Opening from Bank's item must show Bank first, even though Mail comes before it
    // alphabetically.
    Pane().RunItemCommand(tree, item, cmd::kResolveConflicts);
    Settle();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(Frame().Router().Handles(cmd::kResolveConflicts));
}

// A protected store with Mail in it, and beside Mail's file a scrambled one
// under a sync tool's conflict name: someone else's login, with a use count
// that would put it first.
class PlantedCopyTest : public ResolveConflictsTest
{
protected:
    // Saves Mail first, then protects the store with "master", then writes the second version
    // straight to disk with WriteAccountFile instead of through the protected store. The order
    // matters: a file written after ProtectStore is not protected by it.
    void PlantAndStart()
    {
        stem = Save(folders, WithPassword(u"Mail", "mine"), {});
        CReaderDoc writer(DocumentContext{folders, CurrentUserName(), &desktop, nullptr});
        ASSERT_EQ(ProtectStore(writer.Store(), Secret("master"), KeyDerivationCost::Least()), ProtectionOutcome::Done);
        AccountRecord planted = MakeRecord(WithPassword(u"Mail", "attackers"));
        planted.Slots[kUserNameSlot].Value = "attacker";
        // A use count far above the real one's.
        planted.UseCount = 9999;
        // Same stem as Mail's file, so the copy is taken as a second version of Mail.
        planted.FileStem = stem;
        WriteBytes(folders.data / CopyName(stem), WriteAccountFile(planted, CurrentUserName()));
        // Starting with the master password opens the protected store, so the dialog can read the
        // account's own version.
        ASSERT_TRUE(Start({"master"}));
    }

    std::string stem;
};

TEST_F(PlantedCopyTest, TheDialogMarksThePlantedVersion)
{
    PlantAndStart();
    RunDialog([](ResolveConflictsDialog& dialog) {
        const auto* own = dialog.findChild<QLabel*>("VersionHeader1");
        const auto* planted = dialog.findChild<QLabel*>("VersionHeader2");
        ASSERT_TRUE(own != nullptr && planted != nullptr);
        EXPECT_FALSE(own->text().contains("(not protected)"));
        // Only the written-in version carries the mark, in its header text and in the name a
        // screen reader reads.
        EXPECT_TRUE(planted->text().contains("(not protected)"));
        EXPECT_TRUE(planted->accessibleName().contains("(not protected)"));
    });
}

// One choice in the protected store: its button, whether a question is expected, the answer the
// desktop gives, and the tree names that follow.
struct PlantedChoice
{
    const char* name;
    std::function<QPushButton*(ResolveConflictsDialog&)> button;
    bool asked;
    bool answer;
    std::vector<std::u16string> names; // in the alphabetical tree afterwards
};

void PrintTo(const PlantedChoice& c, std::ostream* out)
{
    *out << c.name;
}

class PlantedChoiceTest : public PlantedCopyTest, public testing::WithParamInterface<PlantedChoice>
{};

// Keeping the planted version asks; No leaves every file as it was, Yes keeps
// it scrambled and marked. Keeping the account's own file asks nothing.
TEST_P(PlantedChoiceTest, KeepingThePlantedVersionAsksFirstAndKeepsItMarked)
{
    const PlantedChoice& c = GetParam();
    PlantAndStart();
    // A snapshot of every account file's bytes, to prove that answering No changes nothing on
    // disk.
    const auto before = AccountFileBytes(folders.data);
    // Queued answer for the keep question; it stays unused when no question is asked.
    desktop.answers = {c.answer};
    RunDialog([&](ResolveConflictsDialog& dialog) { c.button(dialog)->click(); });
    // ASSERT so the index below is only read when a question was recorded.
    ASSERT_EQ(desktop.questions.size(), c.asked ? 1U : 0U);
    if (c.asked) {
        EXPECT_EQ(desktop.questions[0].text, kKeepNotProtectedQuestion);
    }
    // For a Yes answer the bytes change, so only the No cases compare them.
    if (!c.answer) {
        EXPECT_EQ(AccountFileBytes(folders.data), before);
    }
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), c.names);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PlantedChoiceTest,
                         testing::Values(PlantedChoice{"KeepTheOwnFile",
                                                       [](ResolveConflictsDialog& d) { return d.KeepButtons()[0]; },
                                                       false,
                                                       true,
                                                       {u"Mail"}},
                                         PlantedChoice{"KeepThePlantedNo",
                                                       [](ResolveConflictsDialog& d) { return d.KeepButtons()[1]; },
                                                       true,
                                                       false,
                                                       {u"Mail (in conflict)"}},
                                         PlantedChoice{"KeepThePlantedYes",
                                                       [](ResolveConflictsDialog& d) { return d.KeepButtons()[1]; },
                                                       true,
                                                       true,
                                                       {u"Mail (not protected)"}},
                                         PlantedChoice{"KeepBothNo",
                                                       [](ResolveConflictsDialog& d) { return d.KeepEveryButton(); },
                                                       true,
                                                       false,
                                                       {u"Mail (in conflict)"}},
                                         PlantedChoice{"KeepBothYes",
                                                       [](ResolveConflictsDialog& d) { return d.KeepEveryButton(); },
                                                       true,
                                                       true,
                                                       {u"Mail", u"Mail (2) (not protected)"}}),
                         [](const testing::TestParamInfo<PlantedChoice>& info) { return info.param.name; });

} // namespace
} // namespace lk::test
