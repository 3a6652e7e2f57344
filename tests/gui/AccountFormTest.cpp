/*
 * Tests the account form by driving the running program. The Show helper writes an account file,
 * refreshes the document's list, resets the form and then opens the record it found by name.
 * Checks find the form's controls through object names that hold their numeric ids. They cover the
 * control set and tab order, a reset, and how the slot count and slot labels pick the login boxes
 * and labels that show. They also cover the reveal toggle, length cuts on reading, comment line
 * breaks and the save question on close. Each test calls StartApp first, because Form and Document
 * reach through the active child window.
 */
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "gui/toolkit/CommandIds.h"

#include <QMdiArea>

namespace lk::test {
namespace {

class AccountFormTest : public AppFixture
{
protected:
    // Shows `account` in the form, as the explorer does.
    void Show(const AccountFixture& account)
    {
        WriteAccount(account);
        // The refresh must follow the write, or FindByName would not see the new file.
        // OnInitialUpdate resets the form so the opening starts from an empty form.
        Document().RefreshAccounts();
        Form().OnInitialUpdate();
        // FindByName gives a negative index when no account has the name; the ASSERT_GE stops
        // there.
        const std::ptrdiff_t index = Document().Accounts().FindByName(account.name);
        ASSERT_GE(index, 0);
        ASSERT_TRUE(Document().OpenAccount(Document().Accounts().GetAt(index)));
    }

    // Masked means three things agree: the form's flag, the box's Password echo mode and its
    // read-only state. ExpectPlain checks the opposite of each.
    void ExpectMasked()
    {
        EXPECT_TRUE(Form().IsPasswordHidden());
        EXPECT_EQ(Box(ctl::kPasswordBox)->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(Box(ctl::kPasswordBox)->isReadOnly());
    }

    void ExpectPlain()
    {
        EXPECT_FALSE(Form().IsPasswordHidden());
        EXPECT_EQ(Box(ctl::kPasswordBox)->echoMode(), QLineEdit::Normal);
        EXPECT_FALSE(Box(ctl::kPasswordBox)->isReadOnly());
    }
};

TEST_F(AccountFormTest, TheFormHasTheTemplatesControlsInItsTabOrder)
{
    StartApp();
    // On a freshly started program every one of these line edits is present and empty.
    const int boxes[] = {ctl::kAccountBox, ctl::kUrlBox, ctl::kUserNameBox, ctl::kAccountIdBox, ctl::kPasswordBox};
    for (int id : boxes) {
        ASSERT_NE(Box(id), nullptr) << id;
        EXPECT_TRUE(Box(id)->text().isEmpty());
    }
    ASSERT_NE(CommentBox(), nullptr);
    // Qt shows a letter after "&" as the button's mnemonic. Every button, including reveal, is
    // enabled on an empty form.
    const std::pair<int, const char*> buttons[] = {{cmd::kAccountNew, "&New"},
                                                   {cmd::kAccountSave, "&Save"},
                                                   {cmd::kAccountDelete, "&Delete"},
                                                   {cmd::kAccountLogin, "&Login"},
                                                   {cmd::kRevealPassword, "..."}};
    for (const auto& [id, text] : buttons) {
        ASSERT_NE(Button(id), nullptr) << id;
        EXPECT_EQ(Button(id)->text(), text);
        EXPECT_TRUE(Button(id)->isEnabled());
    }
    // The fixed labels have no ids to look up, so each text is searched for among all QLabel
    // children. Once found is set, it stays true.
    for (const char* fixed : {"Account", "URL", "Comment"}) {
        bool found = false;
        for (QLabel* label : Form().findChildren<QLabel*>()) {
            found = found || label->text() == fixed;
        }
        EXPECT_TRUE(found) << fixed;
    }

    // The tab order of the template: the six boxes, the four buttons, the reveal button.
    const int order[] = {ctl::kAccountBox,    ctl::kUrlBox,       ctl::kUserNameBox,   ctl::kAccountIdBox,
                         ctl::kPasswordBox,   ctl::kCommentBox,   cmd::kAccountNew,    cmd::kAccountSave,
                         cmd::kAccountDelete, cmd::kAccountLogin, cmd::kRevealPassword};
    // The walk starts at the Account box and follows the focus chain, skipping widgets with
    // Qt::NoFocus such as labels. Each next focusable widget must have the next id as its object
    // name.
    QWidget* widget = Form().findChild<QWidget*>(QString::number(order[0]));
    for (std::size_t i = 1; i < std::size(order); ++i) {
        widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus) {
            widget = widget->nextInFocusChain();
        }
        EXPECT_EQ(widget->objectName(), QString::number(order[i])) << "after " << order[i - 1];
    }
    // The boxes keep their relative places: Account above URL, the reveal button right of the password.
    EXPECT_LT(Box(ctl::kAccountBox)->y(), Box(ctl::kUrlBox)->y());
    // geometry().right() is the password box's last pixel column, so the reveal button must start
    // strictly to its right.
    EXPECT_GT(Button(cmd::kRevealPassword)->x(), Box(ctl::kPasswordBox)->geometry().right());
    EXPECT_EQ(Box(ctl::kAccountBox)->x(), Box(ctl::kUrlBox)->x());
}

TEST_F(AccountFormTest, TheResetLeavesAnEmptyUntitledFormWithLabelsWithoutColons)
{
    StartApp();
    AccountFixture account = Named(u"Mail");
    Show(account);
    ASSERT_NE(Form().ShownAccount(), nullptr);
    const auto before = Document().Accounts().GetCount();

    // A second OnInitialUpdate, made while an account is shown, is the reset under test.
    Form().OnInitialUpdate();
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Document().GetTitle(), u"Untitled");
    // After the reset the document still points back at this form.
    EXPECT_EQ(Document().m_pFormView, &Form());
    for (int id : {ctl::kAccountBox, ctl::kUrlBox, ctl::kUserNameBox, ctl::kAccountIdBox, ctl::kPasswordBox}) {
        EXPECT_TRUE(Box(id)->text().isEmpty()) << id;
    }
    EXPECT_TRUE(CommentBox()->toPlainText().isEmpty());
    // After a reset the slot labels read their defaults without the trailing colon; a shown
    // account's defaults carry one (see the ShowCase rows).
    EXPECT_EQ(Label(ctl::kUserNameLabel)->text(), "User Name");
    EXPECT_EQ(Label(ctl::kAccountIdLabel)->text(), "Account ID");
    EXPECT_EQ(Label(ctl::kPasswordLabel)->text(), "Password");
    ExpectMasked();
    // The store is untouched by a reset.
    EXPECT_EQ(Document().Accounts().GetCount(), before);
    // Refreshing re-reads the store, so the Mail file written by Show is still found.
    Document().RefreshAccounts();
    EXPECT_GE(Document().Accounts().FindByName(u"Mail"), 0);
}

// One parameter row. The title names the generated test. The count and the three raw labels go
// into the account, and the "shown" labels and the three box texts are what the form must display.
struct ShowCase
{
    const char* title;
    std::uint32_t slotCount;
    const char* passwordLabel;
    const char* userNameLabel;
    const char* accountIdLabel;
    // Expected: the three labels and the three login boxes.
    const char* shownPasswordLabel;
    const char* shownUserNameLabel;
    const char* shownAccountIdLabel;
    const char* password;
    const char* userName;
    const char* accountId;
};

// Lets gtest print a failing case by its title instead of its raw bytes.
void PrintTo(const ShowCase& c, std::ostream* out)
{
    *out << c.title;
}

class ShowAccountTest : public AccountFormTest, public testing::WithParamInterface<ShowCase>
{};

TEST_P(ShowAccountTest, ShowsTheSlotsInUseWithTheirLabels)
{
    const ShowCase& c = GetParam();
    StartApp();
    AccountFixture account = Named(u"Shown");
    account.url = "https://shown.example/";
    // The slot count decides which of the three stored values reach the boxes.
    account.slotCount = c.slotCount;
    account.password = "pw";
    account.userName = "alice";
    account.accountId = "42";
    account.passwordLabel = c.passwordLabel;
    account.userNameLabel = c.userNameLabel;
    account.accountIdLabel = c.accountIdLabel;
    // The comment is stored with a CRLF line break.
    account.comment = u"line one\r\nline two";
    Show(account);

    EXPECT_EQ(Box(ctl::kAccountBox)->text(), "Shown");
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://shown.example/");
    EXPECT_EQ(Label(ctl::kPasswordLabel)->text(), c.shownPasswordLabel);
    EXPECT_EQ(Label(ctl::kUserNameLabel)->text(), c.shownUserNameLabel);
    EXPECT_EQ(Label(ctl::kAccountIdLabel)->text(), c.shownAccountIdLabel);
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), c.password);
    EXPECT_EQ(Box(ctl::kUserNameBox)->text(), c.userName);
    EXPECT_EQ(Box(ctl::kAccountIdBox)->text(), c.accountId);
    // The plain-text box holds only an LF where the stored comment had CRLF.
    EXPECT_EQ(CommentBox()->toPlainText(), "line one\nline two");
    EXPECT_EQ(Document().GetTitle(), u"Shown");
    ExpectMasked();
}

// Worked rows: a count of 2 drops the account id, 1 keeps only the password, 0 shows no value, and
// 4 behaves like 3. The label of an unused slot, such as "Customer No" with 2 slots, is not shown.
// A used slot's label has leading blanks cut but trailing ones kept and gets no colon ("  PIN  "
// becomes "PIN  "). An all-blank label falls back to the default with its colon.
INSTANTIATE_TEST_SUITE_P(
    SlotCounts, ShowAccountTest,
    testing::Values(
        ShowCase{"AllThree", 3, "", "", "", "Password:", "User Name:", "Account ID:", "pw", "alice", "42"},
        ShowCase{"TwoLeaveTheAccountIdOut", 2, "", "", "Customer No", "Password:", "User Name:", "Account ID:", "pw",
                 "alice", ""},
        ShowCase{"OneShowsThePasswordOnly", 1, "", "Login", "", "Password:", "User Name:", "Account ID:", "pw", "", ""},
        ShowCase{"NoneShowsNothing", 0, "PIN", "", "", "Password:", "User Name:", "Account ID:", "", "", ""},
        ShowCase{"FourIsLikeThree", 4, "", "", "", "Password:", "User Name:", "Account ID:", "pw", "alice", "42"},
        ShowCase{"SlotLabelsWithoutLeadingBlanks", 3, "  PIN  ", "Member", " Card", "PIN  ", "Member", "Card", "pw",
                 "alice", "42"},
        ShowCase{"BlankLabelsKeepTheDefault", 3, "   ", " ", "", "Password:", "User Name:", "Account ID:", "pw",
                 "alice", "42"}),
    [](const testing::TestParamInfo<ShowCase>& info) { return info.param.title; });

TEST_F(AccountFormTest, RevealTogglesThePasswordBoxAndShowingMasksItAgain)
{
    StartApp();
    AccountFixture account = Named(u"Mail");
    account.password = "open sesame";
    Show(account);
    ExpectMasked();

    // The first click unmasks and the second masks again; neither click changes the box text.
    Button(cmd::kRevealPassword)->click();
    ExpectPlain();
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), "open sesame");
    Button(cmd::kRevealPassword)->click();
    ExpectMasked();
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), "open sesame");

    Button(cmd::kRevealPassword)->click();
    ExpectPlain();
    // Opening the shown account again masks the box even though it was revealed.
    ASSERT_TRUE(Document().OpenAccount(Form().ShownAccount()));
    ExpectMasked();
}

TEST_F(AccountFormTest, ShowingNoAccountChangesNothing)
{
    StartApp();
    Box(ctl::kAccountBox)->setText("typed");
    Box(ctl::kUrlBox)->setText("https://typed.example");
    // ShowAccount(nullptr) reports false and leaves the typed text, the shown account and the
    // title as they were.
    EXPECT_FALSE(Form().ShowAccount(nullptr));
    EXPECT_EQ(Box(ctl::kAccountBox)->text(), "typed");
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://typed.example");
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Document().GetTitle(), u"Untitled");
}

TEST_F(AccountFormTest, ReadingTheBoxesCutsEachToItsLimit)
{
    StartApp();
    // Limits read back: 126 for the account, 510 for the URL and the comment, 62 for each login
    // box. So 63 'i' are read as 62, while 62 'p', exactly at the limit, stay 62.
    Box(ctl::kAccountBox)->setText(QString(200, 'a'));
    Box(ctl::kUrlBox)->setText(QString(600, 'u'));
    Box(ctl::kUserNameBox)->setText(QString(100, 'n'));
    Box(ctl::kAccountIdBox)->setText(QString(63, 'i'));
    Box(ctl::kPasswordBox)->setText(QString(62, 'p'));
    CommentBox()->setPlainText(QString(600, 'c'));
    const FormBoxes boxes = Form().ReadBoxes();
    EXPECT_EQ(boxes.account.size(), 126u);
    EXPECT_EQ(boxes.url.size(), 510u);
    EXPECT_EQ(boxes.userName.size(), 62u);
    EXPECT_EQ(boxes.accountId.size(), 62u);
    EXPECT_EQ(boxes.password.size(), 62u);
    EXPECT_EQ(boxes.comment.size(), 510u);
}

TEST_F(AccountFormTest, TheCommentsLineBreaksReadAsTheyWereStored)
{
    StartApp();
    AccountFixture account = Named(u"Mail");
    account.comment = u"first\r\nsecond";
    Show(account);
    // Reading converts back: the box showed an LF, but ReadBoxes returns the stored CRLF.
    EXPECT_EQ(Form().ReadBoxes().comment, u"first\r\nsecond");
}

TEST_F(AccountFormTest, ClosingTheWindowWithTypedTextAsksAndNoLeavesTheStore)
{
    StartApp();
    AccountFixture account = Named(u"Mail");
    Show(account);
    Box(ctl::kUrlBox)->setText("https://changed.example");
    // The scripted desktop answers the yes/no/cancel question with No.
    desktop.yesNoCancelAnswers = {DesktopPort::Choice::No};
    CloseAllAccountWindows();
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].text, u"Do you want to save updated account information?");
    // No closes the window without saving, so no child window remains active.
    EXPECT_EQ(ActiveChild(), nullptr);

    // FileNew opens a child window again so Document() is usable. The record still holds
    // AccountFixture's default URL, not the typed one.
    ASSERT_TRUE(Command(cmd::kFileNew));
    const std::ptrdiff_t index = Document().Accounts().FindByName(u"Mail");
    ASSERT_GE(index, 0);
    EXPECT_EQ(Document().Accounts().GetAt(index)->Url.view(), "https://example.com");
}

} // namespace
} // namespace lk::test
