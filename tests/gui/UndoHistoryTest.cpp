/*
 * Checks that the program's own emptying or refilling of the form leaves no undo history in any
 * box. SetUp shows Mail with every box typed into, so each box has something Undo could bring
 * back. Each `FormPath` then runs one action: New, Save or Delete answered yes or no, opening
 * another account, opening the same account again, choosing the root, or a press on the pane.
 * After that, `ExpectNothingToUndo` tries every undo route in every box. The typing tests check
 * that a user's own typing is undone in one step and that a loaded long value shows its start.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace lk::test {
namespace {

// The form's six boxes by control id, the comment box last.
constexpr int kLineBoxes[] = {ctl::kAccountBox, ctl::kUrlBox, ctl::kUserNameBox, ctl::kAccountIdBox, ctl::kPasswordBox};

// A way the form comes to be emptied or filled by the program.
struct FormPath
{
    const char* name;
    // `run` takes the base fixture, so the lambdas in the suite list cast it to `UndoHistoryTest`
    // to reach its helpers.
    std::function<void(AppFixture&)> run;
};

class UndoHistoryTest : public AppFixture, public testing::WithParamInterface<FormPath>
{
public:
    // Each path starts from "Mail", shown with its password revealed and typed
    // into in every box, so that every box has something Undo could bring back.
    void SetUp() override
    {
        AccountFixture mail = Named(u"Mail");
        mail.url = "https://mail.example";
        mail.userName = "alice";
        mail.accountId = "A-17";
        mail.password = "secret";
        mail.comment = u"private note";
        WriteAccount(mail);
        // Bare has a single slot and empty password and URL, so opening it has to refill boxes
        // that Mail had filled.
        AccountFixture bare = Named(u"Bare");
        bare.slotCount = 1;
        bare.password = "";
        bare.url = "";
        WriteAccount(bare);
        StartApp();
        SelectInTab(1, u"Mail");
        ASSERT_NE(Form().ShownAccount(), nullptr);
        Button(cmd::kRevealPassword)->click();
        for (int id : kLineBoxes) {
            QTest::keyClicks(Box(id), "x");
        }
        QTest::keyClicks(CommentBox(), "x");
    }

    void Open(std::u16string_view name) { SelectInTab(1, name); }
    // Four identical answers, so every confirmation the path asks, up to four of them, gets the
    // same reply.
    void Answer(bool yes) { desktop.answers.assign(4, yes); }
    void Run(int id) { Command(id); }
    void PressPane() { Pane().OnLButtonDown(); }

    // Undo from the menu, Alt+Backspace and Ctrl+Z in every box must leave it as it is.
    void ExpectNothingToUndo()
    {
        // A path may leave the password hidden. It is revealed so the password box is checked in
        // the same shown state as in SetUp.
        if (Form().IsPasswordHidden()) {
            Button(cmd::kRevealPassword)->click();
        }
        for (int id : kLineBoxes) {
            QLineEdit* box = Box(id);
            const QString shown = box->text();
            // Focusing and then processing events lets the focus take effect, so Edit > Undo and
            // the key presses below reach this box.
            box->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            EXPECT_FALSE(box->isUndoAvailable()) << id;
            Command(cmd::kEditUndo);
            EXPECT_EQ(box->text(), shown) << id << " after Edit > Undo";
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(box->text(), shown) << id << " after Ctrl+Z";
            // Alt+Backspace is checked as an undo shortcut alongside Ctrl+Z.
            QTest::keyClick(box, Qt::Key_Backspace, Qt::AltModifier);
            EXPECT_EQ(box->text(), shown) << id << " after Alt+Backspace";
        }
        QPlainTextEdit* comment = CommentBox();
        const QString shown = comment->toPlainText();
        comment->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        // The comment box keeps its history in its document, checked through Edit > Undo and
        // Ctrl+Z.
        EXPECT_FALSE(comment->document()->isUndoAvailable());
        Command(cmd::kEditUndo);
        QTest::keyClick(comment, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(comment->toPlainText(), shown) << "comment";
    }
};

TEST_P(UndoHistoryTest, LeavesNothingToUndoInAnyBox)
{
    GetParam().run(*this);
    ExpectNothingToUndo();
}

INSTANTIATE_TEST_SUITE_P(
    FormPaths, UndoHistoryTest,
    testing::Values(FormPath{"New", [](AppFixture& t) { static_cast<UndoHistoryTest&>(t).Run(cmd::kAccountNew); }},
                    FormPath{"SaveAnsweredYes",
                             [](AppFixture& t) {
                                 auto& test = static_cast<UndoHistoryTest&>(t);
                                 test.Answer(true);
                                 test.Run(cmd::kAccountSave);
                             }},
                    FormPath{"SaveAnsweredNo",
                             [](AppFixture& t) {
                                 auto& test = static_cast<UndoHistoryTest&>(t);
                                 test.Answer(false);
                                 test.Run(cmd::kAccountSave);
                             }},
                    FormPath{"DeleteAnsweredYes",
                             [](AppFixture& t) {
                                 auto& test = static_cast<UndoHistoryTest&>(t);
                                 test.Answer(true);
                                 test.Run(cmd::kAccountDelete);
                             }},
                    FormPath{"DeleteAnsweredNo",
                             [](AppFixture& t) {
                                 auto& test = static_cast<UndoHistoryTest&>(t);
                                 test.Answer(false);
                                 test.Run(cmd::kAccountDelete);
                             }},
                    FormPath{"AnAccountWithFewerSlotsOpened",
                             [](AppFixture& t) { static_cast<UndoHistoryTest&>(t).Open(u"Bare"); }},
                    FormPath{"TheSameAccountOpenedAgain",
                             [](AppFixture& t) {
                                 auto& test = static_cast<UndoHistoryTest&>(t);
                                 // Leaving for the root and coming back loads the same account
                                 // again, which must also drop the typed history.
                                 test.Open(u"Account List");
                                 test.Open(u"Mail");
                             }},
                    FormPath{"TheRootChosen",
                             [](AppFixture& t) { static_cast<UndoHistoryTest&>(t).Open(u"Account List"); }},
                    FormPath{"APressOnThePane", [](AppFixture& t) { static_cast<UndoHistoryTest&>(t).PressPane(); }}),
    [](const testing::TestParamInfo<FormPath>& info) { return std::string(info.param.name); });

class TypingUndoTest : public AppFixture
{};

TEST_F(TypingUndoTest, TypingInABoxIsUndoneInOneStep)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    QLineEdit* url = Box(ctl::kUrlBox);
    url->setFocus(Qt::OtherFocusReason);
    // The cursor goes to the end so that the typed text is appended to the loaded URL.
    url->setCursorPosition(url->text().size());
    QTest::keyClicks(url, "/inbox");
    EXPECT_EQ(url->text(), "https://example.com/inbox");
    Command(cmd::kEditUndo);
    EXPECT_EQ(url->text(), "https://example.com");
    EXPECT_FALSE(url->isUndoAvailable());
}

TEST_F(TypingUndoTest, ALongValueShowsItsBeginning)
{
    AccountFixture account = Named(u"Long");
    account.url = "https://a-very-long-host-name.example.com/with/a/long/path/that/does/not/fit/its/box?query=1";
    WriteAccount(account);
    StartApp();
    SelectInTab(1, u"Long");
    // After loading, both the URL box and the comment box must have their cursors at position 0,
    // so a value longer than its box shows its beginning.
    EXPECT_EQ(Box(ctl::kUrlBox)->cursorPosition(), 0);
    EXPECT_EQ(CommentBox()->textCursor().position(), 0);
}

} // namespace
} // namespace lk::test
