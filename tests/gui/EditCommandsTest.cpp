/*
 * Tests the form's Edit commands across its several boxes. Copy and Cut gather the selections that
 * the boxes keep while unfocused; when more than one box has a selection, the last box in form
 * order wins. A masked password gives nothing and takes nothing. Paste and Undo act only on the
 * focused box. The clipboard starts as "before", so any test can tell whether a command wrote to
 * it.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace lk::test {
namespace {

class EditCommandsTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AccountFixture account = Named(u"Mail");
        account.url = "https://mail.example";
        account.userName = "alice";
        account.password = "secret";
        account.comment = u"note";
        WriteAccount(account);
        StartApp();
        SelectInTab(1, u"Mail");
        ASSERT_NE(Form().ShownAccount(), nullptr);
        // The known starting text lets tests detect a command that should have left the clipboard
        // alone.
        QApplication::clipboard()->setText("before");
    }

    static QString Clipboard() { return QApplication::clipboard()->text(); }

    void Focus(QWidget* box)
    {
        box->setFocus(Qt::OtherFocusReason);
        // Processes events so the focus change has reached the widgets before the command is
        // routed.
        QApplication::processEvents();
    }
};

TEST_F(EditCommandsTest, CopyLeavesTheLastSelectionInTheBoxOrderOnTheClipboard)
{
    Box(ctl::kAccountBox)->setSelection(0, 2); // "Ma"
    Box(ctl::kUrlBox)->setSelection(0, 5);     // "https"
    Focus(Box(ctl::kUrlBox));
    // The Account box keeps its selection while the URL box has the focus.
    EXPECT_EQ(Box(ctl::kAccountBox)->selectedText(), "Ma");
    ASSERT_TRUE(Command(cmd::kEditCopy));
    // Both boxes hold a selection; the account box's "Ma" wins over the URL's "https" because it
    // comes later in the box order, even though the URL box has the focus. Copying changes neither
    // box's text.
    EXPECT_EQ(Clipboard(), "Ma");
    EXPECT_EQ(Box(ctl::kAccountBox)->text(), "Mail");
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://mail.example");
}

TEST_F(EditCommandsTest, CutTakesEverySelectionButTheMaskedPasswords)
{
    Box(ctl::kUserNameBox)->setSelection(0, 2); // "al"
    Box(ctl::kPasswordBox)->selectAll();        // masked: gives nothing, keeps its text
    CommentBox()->selectAll();                  // "note"
    Focus(Box(ctl::kUserNameBox));
    ASSERT_TRUE(Command(cmd::kEditCut));
    EXPECT_EQ(Box(ctl::kUserNameBox)->text(), "ice");
    // Cut removes the selected text from every box that has a selection, so the comment is emptied
    // as well as "al" taken from "alice".
    EXPECT_EQ(CommentBox()->toPlainText(), "");
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), "secret");
    // User Name comes after Comment in the order, and the password gives nothing.
    EXPECT_EQ(Clipboard(), "al");
}

TEST_F(EditCommandsTest, ARevealedPasswordGivesItsSelection)
{
    Button(cmd::kRevealPassword)->click();
    Box(ctl::kPasswordBox)->setSelection(0, 3);
    ASSERT_TRUE(Command(cmd::kEditCopy));
    EXPECT_EQ(Clipboard(), "sec");
    // The second click masks the password again. The clipboard is reset to "before", so it stays
    // "before" only if the masked box's full selection gives nothing.
    Button(cmd::kRevealPassword)->click();
    Box(ctl::kPasswordBox)->setSelection(0, 6);
    QApplication::clipboard()->setText("before");
    ASSERT_TRUE(Command(cmd::kEditCopy));
    EXPECT_EQ(Clipboard(), "before");
}

TEST_F(EditCommandsTest, CopyOrCutWithoutASelectionLeavesTheClipboard)
{
    for (QLineEdit* box : Form().findChildren<QLineEdit*>()) {
        box->deselect();
    }
    ASSERT_TRUE(Command(cmd::kEditCopy));
    // Both commands still count as handled; with nothing selected they just leave the clipboard
    // and the boxes as they were.
    ASSERT_TRUE(Command(cmd::kEditCut));
    EXPECT_EQ(Clipboard(), "before");
    EXPECT_EQ(Box(ctl::kAccountBox)->text(), "Mail");
}

TEST_F(EditCommandsTest, PasteGoesIntoTheFocusedBoxOnly)
{
    Box(ctl::kAccountBox)->setSelection(0, 4);
    Focus(Box(ctl::kUrlBox));
    // Selecting all of the URL makes the paste replace its whole text. The account box's selection
    // is ignored because that box lacks focus.
    Box(ctl::kUrlBox)->selectAll();
    ASSERT_TRUE(Command(cmd::kEditPaste));
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "before");
    EXPECT_EQ(Box(ctl::kAccountBox)->text(), "Mail");
    EXPECT_EQ(Box(ctl::kUserNameBox)->text(), "alice");
}

TEST_F(EditCommandsTest, TheMaskedPasswordTakesNothingFromPaste)
{
    Focus(Box(ctl::kPasswordBox));
    ASSERT_TRUE(Command(cmd::kEditPaste));
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), "secret");
}

TEST_F(EditCommandsTest, UndoTouchesTheFocusedBoxOnly)
{
    Focus(Box(ctl::kAccountBox));
    QTest::keyClicks(Box(ctl::kAccountBox), "X");
    Focus(Box(ctl::kUrlBox));
    QTest::keyClicks(Box(ctl::kUrlBox), "Y");
    // Only the URL box, which has the focus, undoes its "Y". The account box keeps the "X" typed
    // earlier.
    ASSERT_TRUE(Command(cmd::kEditUndo));
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://mail.example");
    EXPECT_TRUE(Box(ctl::kAccountBox)->text().contains('X'));
}

TEST_F(EditCommandsTest, TheEditAcceleratorsAreLeftToTheWindow)
{
    for (const char* keys : {"Shift+Ins", "Ctrl+Ins", "Shift+Del", "Alt+Backspace"}) {
        const QKeySequence sequence(keys);
        QKeyEvent override(QEvent::ShortcutOverride, sequence[0].key(), sequence[0].keyboardModifiers());
        override.setAccepted(false);
        // A ShortcutOverride that the box leaves unaccepted lets these keys go on to the window's
        // own shortcuts.
        QApplication::sendEvent(Box(ctl::kUrlBox), &override);
        EXPECT_FALSE(override.isAccepted()) << keys;
    }
    // Ctrl+C stays with the box itself.
    Box(ctl::kUrlBox)->selectAll();
    QKeyEvent copy(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier);
    copy.setAccepted(false);
    QApplication::sendEvent(Box(ctl::kUrlBox), &copy);
    // With text selected the box accepts Ctrl+C's override and copies by itself.
    EXPECT_TRUE(copy.isAccepted());
}

} // namespace
} // namespace lk::test
