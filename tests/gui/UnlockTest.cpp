/*
 * Checks the master-password prompt. When the store is protected, the app keeps asking at start
 * until the password is right or the prompt is cancelled, telling the user once for each wrong
 * answer. An unprotected store starts without asking, and a new window of an unlocked store gets
 * the key too. The `UnlockDialog` tests check that the entry is masked and emptied once the
 * password is taken, that Return does nothing while the entry is empty, and that the reason, store
 * path and width are right.
 */
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/ports/Captions.h"
#include "gui/shell/UnlockDialog.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace lk::test {
namespace {

using UnlockTest = ProtectedAppFixture;

struct UnlockCase
{
    const char* name;
    // The scripted answers in order; `std::nullopt` stands for cancelling the prompt.
    std::deque<std::optional<std::string>> typed;
    bool starts;
    // How many "not correct" messages the user must have been shown.
    int wrongTold;
};

class UnlockAtStartTest : public UnlockTest, public testing::WithParamInterface<UnlockCase>
{};

TEST_P(UnlockAtStartTest, AsksUntilTheMasterPasswordIsRightOrCancelled)
{
    ProtectTheStore();
    const UnlockCase& c = GetParam();
    ASSERT_EQ(Start(c.typed), c.starts);
    // The prompt must have been shown once per scripted answer, so every answer was used and no
    // extra prompt appeared.
    EXPECT_EQ(asked, static_cast<int>(c.typed.size()));
    // One identical error message per wrong answer, with the error caption and no owner window.
    std::vector<ScriptedDesktop::Shown> told(static_cast<std::size_t>(c.wrongTold),
                                             ScriptedDesktop::Shown{u"The master password is not correct.",
                                                                    std::u16string(kErrorCaption),
                                                                    DesktopPort::Owner::None});
    EXPECT_EQ(desktop.messages, told);
    if (c.starts) {
        ASSERT_NE(Document().Store().GetStoreKey(), nullptr);
        EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    } else {
        EXPECT_EQ(app->MainFrame(), nullptr);
    }
}

// Every case takes "master" as the right password for the store that `ProtectTheStore` sets up.
INSTANTIATE_TEST_SUITE_P(Answers, UnlockAtStartTest,
                         testing::Values(UnlockCase{"Right", {"master"}, true, 0},
                                         UnlockCase{"WrongThenRight", {"wrong", "master"}, true, 1},
                                         UnlockCase{"Cancel", {std::nullopt}, false, 0},
                                         UnlockCase{"WrongThenCancel", {"wrong", std::nullopt}, false, 1}),
                         [](const testing::TestParamInfo<UnlockCase>& info) { return info.param.name; });

TEST_F(UnlockTest, AStoreWithoutProtectionStartsWithoutAsking)
{
    WriteAccount(Named(u"Mail"));
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Document().Store().GetStoreKey(), nullptr);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Mail"}));
}

TEST_F(UnlockTest, ANewAccountWindowOfAnUnlockedStoreHoldsTheKeyToo)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    // `OnFileNew` opens a further window, and `Settle` lets its events run before checking that
    // its document also holds the store key.
    ASSERT_NE(app->OnFileNew(), nullptr);
    Settle();
    EXPECT_NE(Document().Store().GetStoreKey(), nullptr);
}

TEST(UnlockDialogTest, HidesWhatIsTypedAndKeepsNoCopyOnceTaken)
{
    UnlockDialog dialog(nullptr, "/home/me/LedgerKeeper/Account", UnlockDialog::Reason::Start);
    EXPECT_EQ(dialog.windowTitle(), "Unlock LedgerKeeper");
    EXPECT_EQ(dialog.Entry()->echoMode(), QLineEdit::Password);
    dialog.Entry()->setText("master");
    // After `TakePassword`, the entry must be empty and offer no undo, so the typed password
    // cannot be brought back through the box.
    const auto taken = dialog.TakePassword();
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(std::string(taken->bytes().begin(), taken->bytes().end()), "master");
    EXPECT_TRUE(dialog.Entry()->text().isEmpty());
    EXPECT_FALSE(dialog.Entry()->isUndoAvailable());
}

TEST(UnlockDialogTest, AReturnBeforeAnythingIsTypedTriesNothing)
{
    UnlockDialog dialog(nullptr, "/home/me/LedgerKeeper/Account", UnlockDialog::Reason::Locked);
    dialog.show();
    // Return on an empty entry neither accepts nor closes the dialog. Once text has been typed,
    // Return accepts.
    QTest::keyClick(dialog.Entry(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.Entry(), "master");
    QTest::keyClick(dialog.Entry(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

struct UnlockReasonCase
{
    const char* name;
    UnlockDialog::Reason reason;
    const char* says;
};

class UnlockReasonTest : public testing::TestWithParam<UnlockReasonCase>
{};

TEST_P(UnlockReasonTest, NamesTheStoreAndWhyItAsksAndKeepsItsTitleWhole)
{
    UnlockDialog dialog(nullptr, "/home/me/LedgerKeeper/Account", GetParam().reason);
    dialog.show();
    const auto* why = dialog.findChild<QLabel*>("UnlockReason");
    const auto* store = dialog.findChild<QLabel*>("UnlockStore");
    ASSERT_NE(why, nullptr);
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(why->text().startsWith(GetParam().says)) << why->text().toStdString();
    EXPECT_EQ(store->text(), "Store: /home/me/LedgerKeeper/Account");
    // The title is measured in a bold form of the dialog's font, and the dialog must be more than
    // 100 px wider than that, so the title is not cut short.
    QFont bold = dialog.font();
    bold.setBold(true);
    EXPECT_GT(dialog.width(), QFontMetrics(bold).horizontalAdvance(dialog.windowTitle()) + 100);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, UnlockReasonTest,
    testing::Values(UnlockReasonCase{"Start", UnlockDialog::Reason::Start, "The accounts of this store are encrypted"},
                    UnlockReasonCase{"Locked", UnlockDialog::Reason::Locked, "LedgerKeeper is locked"}),
    [](const testing::TestParamInfo<UnlockReasonCase>& info) { return info.param.name; });

} // namespace
} // namespace lk::test
