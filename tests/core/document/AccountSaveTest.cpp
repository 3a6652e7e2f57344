/*
 * Checks the rules for saving the form: SaveNewAccount for an empty form, SaveShownAccount for the
 * account on display, and SaveFormAccount, which picks one of them by whether an account is shown.
 * The scripted desktop answers its questions from a queue of replies. Each test fills FormBoxes,
 * runs a save, and checks the SaveOutcome, the questions and messages shown, and the record
 * reloaded from the data folder. Together the tests cover incomplete forms, half-filled logins,
 * the slot count, box length limits, failed writes and a second reading of the boxes after the
 * question.
 */
#include "core/document/AccountSave.h"

#include "core/document/DocumentFixture.h"
#include "core/editor/EditorTexts.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using test::AccountTexts;
using test::MakeAccount;
using Shown = test::ScriptedDesktop::Shown;
using Owner = DesktopPort::Owner;

// Builds FormBoxes in the order account, URL, user name, account id, password and comment; the
// comment defaults to empty.
FormBoxes Boxes(std::u16string account, std::u16string url, std::u16string user, std::u16string id,
                std::u16string password, std::u16string comment = u"")
{
    return FormBoxes{std::move(account), std::move(url),      std::move(user),
                     std::move(id),      std::move(password), std::move(comment)};
}

// The questions and the failure message compared below; all of them belong to the form.
const Shown kInvalidLogin{std::u16string(kInvalidLoginQuestion), std::u16string(kWarningCaption), Owner::Form};
const Shown kSaveUpdate{std::u16string(kSaveUpdateQuestion), std::u16string(kWarningCaption), Owner::Form};
// The program's own line, then why the write failed (the data folder is a file).
const Shown kSaveFailed{std::u16string(kSaveFailedMessage) + u"\nNot a directory", std::u16string(kErrorCaption),
                        Owner::Form};

// ---- Save of a new account

struct NewCase
{
    const char* name;
    FormBoxes boxes;
    // Replies queued for the desktop's questions, in the order they are asked.
    std::deque<bool> answers;
    SaveOutcome outcome;
    std::vector<Shown> questions;
    std::uint32_t slotCount; // when saved
};

class NewAccountSaveTest : public test::DocumentFixture, public ::testing::WithParamInterface<NewCase>
{};

TEST_P(NewAccountSaveTest, FollowsTheRules)
{
    const NewCase& c = GetParam();
    desktop.answers = c.answers;
    EXPECT_EQ(SaveNewAccount(*document, c.boxes), c.outcome);
    EXPECT_EQ(desktop.questions, c.questions);
    EXPECT_TRUE(desktop.messages.empty());
    // Every outcome in the table resets the form, Incomplete and Declined included; only
    // WriteFailed, tested below, keeps it.
    EXPECT_TRUE(ResetsForm(c.outcome));

    const auto loaded = Loaded();
    // Any outcome other than Saved leaves both the data folder and the account list empty.
    if (c.outcome != SaveOutcome::Saved) {
        EXPECT_TRUE(loaded.empty());
        EXPECT_EQ(document->Accounts().GetCount(), 0);
        return;
    }
    ASSERT_EQ(loaded.size(), 1U);
    const AccountRecord& saved = loaded.front();
    EXPECT_EQ(saved.Kind, kKindSaved);
    EXPECT_EQ(saved.SlotCount, c.slotCount);
    EXPECT_EQ(saved.UseCount, 0U);
    EXPECT_EQ(saved.AccountName.view(), c.boxes.account);
    ASSERT_EQ(document->Accounts().GetCount(), 1) << "the new account joins the list";
    // The listed record and the saved file share a stem.
    EXPECT_EQ(document->Accounts().GetAt(0)->FileStem, saved.FileStem);
}

// An empty URL or name gives Incomplete with no question, while a blank still counts as filled.
// Fewer than two filled login boxes raise the invalid-login question, where yes saves and no
// declines. The slot count reaches the highest filled box: password alone gives 1, user name 2 and
// account id 3, so user name with password gives 2.
INSTANTIATE_TEST_SUITE_P(
    Table, NewAccountSaveTest,
    ::testing::Values(
        NewCase{"TwoLoginBoxesSavedAtOnce", Boxes(u"Mail", u"x.com", u"me", u"", u"pw"), {}, SaveOutcome::Saved, {}, 2},
        NewCase{"ThreeLoginBoxes", Boxes(u"Mail", u"x.com", u"me", u"id", u"pw"), {}, SaveOutcome::Saved, {}, 3},
        NewCase{"EmptyUrlSavesNothingSilently",
                Boxes(u"Mail", u"", u"me", u"id", u"pw"),
                {},
                SaveOutcome::Incomplete,
                {},
                0},
        NewCase{"EmptyNameSavesNothingSilently",
                Boxes(u"", u"x.com", u"me", u"id", u"pw"),
                {},
                SaveOutcome::Incomplete,
                {},
                0},
        NewCase{"NoLoginBoxAnsweredYes",
                Boxes(u"Mail", u"x.com", u"", u"", u""),
                {true},
                SaveOutcome::Saved,
                {kInvalidLogin},
                0},
        NewCase{"OneLoginBoxAnsweredNo",
                Boxes(u"Mail", u"x.com", u"", u"", u"pw"),
                {false},
                SaveOutcome::Declined,
                {kInvalidLogin},
                0},
        NewCase{"BlanksCountAsFilled", Boxes(u" ", u" ", u" ", u" ", u""), {}, SaveOutcome::Saved, {}, 3},
        // The slots in use cover the highest filled box, so that every typed value shows again.
        NewCase{"PasswordAloneAnsweredYes",
                Boxes(u"Mail", u"x.com", u"", u"", u"pw"),
                {true},
                SaveOutcome::Saved,
                {kInvalidLogin},
                1},
        NewCase{"UserNameAloneAnsweredYes",
                Boxes(u"Mail", u"x.com", u"me", u"", u""),
                {true},
                SaveOutcome::Saved,
                {kInvalidLogin},
                2},
        NewCase{"AccountIdAloneAnsweredYes",
                Boxes(u"Mail", u"x.com", u"", u"id", u""),
                {true},
                SaveOutcome::Saved,
                {kInvalidLogin},
                3},
        NewCase{"UserNameAndAccountId", Boxes(u"Mail", u"x.com", u"me", u"id", u""), {}, SaveOutcome::Saved, {}, 3},
        NewCase{"AccountIdAndPassword", Boxes(u"Mail", u"x.com", u"", u"id", u"pw"), {}, SaveOutcome::Saved, {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

class NewAccountTest : public test::DocumentFixture
{};

TEST_F(NewAccountTest, AccountIdAndPasswordBothShowAgain)
{
    // The account id is the highest filled box, so the count is 3; the empty user name between it
    // and the password comes back empty.
    ASSERT_EQ(SaveNewAccount(*document, Boxes(u"Bank", u"bank.example", u"", u"4711", u"secret")), SaveOutcome::Saved);
    const AccountRecord saved = Loaded().at(0);
    EXPECT_EQ(saved.SlotCount, 3U);
    EXPECT_EQ(saved.Slots[kPasswordSlot].Flag, 1) << "a typed password sets the flag";
    const FormBoxes shown = ShownBoxes(saved);
    EXPECT_EQ(shown.password, u"secret");
    EXPECT_EQ(shown.userName, u"");
    EXPECT_EQ(shown.accountId, u"4711");
}

TEST_F(NewAccountTest, BoxesAreReadWithTheirLimits)
{
    // Each box has its own limit: a 130-character name keeps 126, a 70-character password 62, and
    // a 600-character comment 510.
    ASSERT_EQ(SaveNewAccount(*document, Boxes(std::u16string(130, u'n'), u"x.com", u"me", u"", std::u16string(70, u'p'),
                                              std::u16string(600, u'c'))),
              SaveOutcome::Saved);
    const AccountRecord saved = Loaded().at(0);
    EXPECT_EQ(saved.AccountName.view(), std::u16string(126, u'n'));
    // The password is held as an eight-bit string, so it is compared with std::string.
    EXPECT_EQ(saved.Slots[kPasswordSlot].Value.view(), std::string(62, 'p'));
    EXPECT_EQ(saved.Comment.view(), std::u16string(510, u'c'));
}

TEST_F(NewAccountTest, FailedWriteIsShownAndKeepsTheForm)
{
    BreakDataFolder();
    const SaveOutcome outcome = SaveNewAccount(*document, Boxes(u"Mail", u"x.com", u"me", u"", u"pw"));
    EXPECT_EQ(outcome, SaveOutcome::WriteFailed);
    EXPECT_FALSE(ResetsForm(outcome));
    EXPECT_EQ(desktop.messages, std::vector<Shown>{kSaveFailed});
    // An account whose file could not be written does not join the list.
    EXPECT_EQ(document->Accounts().GetCount(), 0) << "an account without a file is not listed";
}

// ---- Save of the shown account

class ShownAccountSaveTest : public test::DocumentFixture
{
protected:
    AccountRecord shown;
    std::string stem;

    void SetUp() override
    {
        // Aux32 and a use count of 7 are set so that a save can be shown to keep fields the form
        // never shows.
        shown = MakeAccount({u"Mail", "mail.example", "me", "id-1", "pw", u"note", 3});
        shown.UseCount = 7;
        shown.Aux32 = "aux";
        stem = StoredAsShown(shown);
    }

    // The raw bytes of the account's file, used to prove that nothing was written.
    std::vector<std::uint8_t> FileBytes() const { return test::ReadBytes(DataFolder() / (stem + ".dat")); }
    AccountRecord Reloaded() { return LoadedStem(stem).value(); }
};

TEST_F(ShownAccountSaveTest, NothingChangedAsksAndWritesNothing)
{
    const auto before = FileBytes();
    // Boxes equal to the record give Unchanged without any question.
    EXPECT_EQ(SaveShownAccount(*document, shown, ShownBoxes(shown)), SaveOutcome::Unchanged);
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(ShownAccountSaveTest, OneEmptyLoginBoxAsksToSaveUpdatesEveryTime)
{
    // Clearing the account id still leaves two login boxes filled, so the update question is asked
    // rather than the invalid-login one. Two answers are queued for the two calls.
    FormBoxes boxes = ShownBoxes(shown);
    boxes.accountId.clear();
    desktop.answers = {true, false};
    EXPECT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Saved);
    EXPECT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Declined)
        << "the empty box counts as a change again, though nothing differs any more";
    EXPECT_EQ(desktop.questions, (std::vector<Shown>{kSaveUpdate, kSaveUpdate}));
    EXPECT_TRUE(Reloaded().Slots[kAccountIdSlot].Value.empty()) << "an emptied box clears its field";
}

TEST_F(ShownAccountSaveTest, TwoEmptyLoginBoxesAskAboutInvalidLogin)
{
    // Only the account id stays filled, so the invalid-login question comes. No answer is queued,
    // and the outcome is Declined.
    FormBoxes boxes = ShownBoxes(shown);
    boxes.userName.clear();
    boxes.password.clear();
    EXPECT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Declined);
    EXPECT_EQ(desktop.questions, std::vector<Shown>{kInvalidLogin});
}

TEST_F(ShownAccountSaveTest, EmptiedNameOrUrlSavesNothingAndSaysNothing)
{
    const auto before = FileBytes();
    // A member pointer walks over the URL and name boxes, emptying one box on each pass.
    for (std::u16string FormBoxes::*box : {&FormBoxes::url, &FormBoxes::account}) {
        FormBoxes boxes = ShownBoxes(shown);
        (boxes.*box).clear();
        EXPECT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Incomplete);
    }
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(FileBytes(), before);
    // The shown record keeps its URL as well as its file.
    EXPECT_EQ(shown.Url.view(), "mail.example");
}

TEST_F(ShownAccountSaveTest, SmallChangesCountAndAreWrittenOverTheOwnFile)
{
    struct Row
    {
        const char* name;
        std::u16string FormBoxes::*box;
        std::u16string text;
    };
    // Even a change in letter case, or an emptied comment, counts as a change. Each row is asked
    // about once, reloads equal to the boxes, and is copied back into the shown record.
    for (const Row& row :
         {Row{"letter case of the name", &FormBoxes::account, u"mail"},
          Row{"the comment alone", &FormBoxes::comment, u"other note"},
          Row{"an emptied comment", &FormBoxes::comment, u""}, Row{"the URL", &FormBoxes::url, u"mail2.example"}}) {
        desktop.questions.clear();
        desktop.answers = {true};
        FormBoxes boxes = ShownBoxes(shown);
        boxes.*row.box = row.text;
        EXPECT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Saved) << row.name;
        EXPECT_EQ(desktop.questions, std::vector<Shown>{kSaveUpdate}) << row.name;
        EXPECT_EQ(ShownBoxes(Reloaded()), boxes) << row.name;
        EXPECT_EQ(ShownBoxes(shown), boxes) << row.name << ": the copy goes back into the shown record";
    }
    // Renaming the account keeps its file's stem.
    EXPECT_EQ(DataFiles(), std::vector<std::string>{stem + ".dat"}) << "a new name does not rename the file";
    const AccountRecord saved = Reloaded();
    EXPECT_EQ(saved.UseCount, 7U) << "the use count survives a save";
    EXPECT_EQ(saved.Kind, kKindSaved);
    EXPECT_EQ(saved.Aux32.view(), "aux") << "fields the form never shows are kept";
}

TEST_F(ShownAccountSaveTest, ChangedPasswordSetsItsFlag)
{
    // The flag is cleared first, so a typed password must visibly set it.
    shown.Slots[kPasswordSlot].Flag = 0;
    FormBoxes boxes = ShownBoxes(shown);
    boxes.password = u"new";
    desktop.answers = {true};
    ASSERT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Saved);
    EXPECT_EQ(Reloaded().Slots[kPasswordSlot].Flag, 1);
    EXPECT_EQ(Reloaded().Slots[kPasswordSlot].Value.view(), "new");
}

// A shown account whose slots in use stop short of a box the user fills: the
// count grows to show it, and never shrinks.
struct ShownSlotCase
{
    // One row of the slot-count table: the count before the save, the user name and account id
    // typed, and the count expected after.
    const char* name;
    std::uint32_t slotCountBefore;
    std::u16string userName;
    std::u16string accountId;
    std::uint32_t slotCountAfter;
};

class ShownSlotCountTest : public ShownAccountSaveTest, public ::testing::WithParamInterface<ShownSlotCase>
{};

TEST_P(ShownSlotCountTest, CoversTheHighestFilledBox)
{
    const ShownSlotCase& c = GetParam();
    shown.SlotCount = c.slotCountBefore;
    FormBoxes boxes = ShownBoxes(shown);
    boxes.userName = c.userName;
    boxes.accountId = c.accountId;
    desktop.answers = {true};
    ASSERT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Saved);
    const AccountRecord saved = Reloaded();
    EXPECT_EQ(saved.SlotCount, c.slotCountAfter);
    EXPECT_EQ(ShownBoxes(saved).userName, c.userName);
    EXPECT_EQ(ShownBoxes(saved).accountId, c.accountId);
}

// The count grows from 1 to 2 for a user name and to 3 for an account id, even when that box is
// typed alone. It never shrinks: 3 stays 3 when the boxes are emptied, and 4 stays 4.
INSTANTIATE_TEST_SUITE_P(Table, ShownSlotCountTest,
                         ::testing::Values(ShownSlotCase{"UserNameTypedIntoOneSlot", 1, u"typed", u"", 2},
                                           ShownSlotCase{"AccountIdTypedIntoTwoSlots", 2, u"me", u"typed", 3},
                                           ShownSlotCase{"AccountIdAloneIntoOneSlot", 1, u"", u"typed", 3},
                                           ShownSlotCase{"EmptiedBoxesDoNotShrinkIt", 3, u"", u"", 3},
                                           ShownSlotCase{"TwoFactorSlotStaysInUse", 4, u"me", u"", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A no answer leaves both the file and the shown record as they were.
TEST_F(ShownAccountSaveTest, AnswerNoWritesNothing)
{
    const auto before = FileBytes();
    FormBoxes boxes = ShownBoxes(shown);
    boxes.comment = u"changed";
    desktop.answers = {false};
    EXPECT_EQ(SaveShownAccount(*document, shown, boxes), SaveOutcome::Declined);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(shown.Comment.view(), u"note");
}

// The boxes are read through a callable, once before the question and once after it; the second
// read is the one saved.
TEST_F(ShownAccountSaveTest, BoxesAreReadAgainAfterTheQuestion)
{
    FormBoxes first = ShownBoxes(shown);
    first.comment = u"first read";
    FormBoxes second = first;
    second.comment = u"second read";
    int reads = 0;
    desktop.answers = {true};
    EXPECT_EQ(SaveShownAccount(*document, shown, [&] { return ++reads == 1 ? first : second; }), SaveOutcome::Saved);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(Reloaded().Comment.view(), u"second read");
}

// After a failed write, the shown record still matches its file, so the typed password is not
// copied into it.
TEST_F(ShownAccountSaveTest, FailedWriteIsShownAndKeepsTheShownRecord)
{
    FormBoxes boxes = ShownBoxes(shown);
    boxes.password = u"typed";
    desktop.answers = {true};
    BreakDataFolder();
    const SaveOutcome outcome = SaveShownAccount(*document, shown, boxes);
    EXPECT_EQ(outcome, SaveOutcome::WriteFailed);
    EXPECT_FALSE(ResetsForm(outcome));
    EXPECT_EQ(desktop.messages, std::vector<Shown>{kSaveFailed});
    EXPECT_EQ(shown.Slots[kPasswordSlot].Value.view(), "pw") << "the record still holds what is on disk";
}

TEST_F(ShownAccountSaveTest, FormSaveChoosesByTheShownAccount)
{
    FormBoxes boxes = Boxes(u"New", u"new.example", u"a", u"b", u"c");
    // Without a shown account, the new-account path runs and adds a second file. With one, the
    // shown-account path runs, and unchanged boxes give Unchanged.
    EXPECT_EQ(SaveFormAccount(*document, nullptr, [&] { return boxes; }), SaveOutcome::Saved);
    EXPECT_EQ(Loaded().size(), 2U);
    EXPECT_EQ(SaveFormAccount(*document, &shown, [&] { return ShownBoxes(shown); }), SaveOutcome::Unchanged);
}

} // namespace
} // namespace lk
