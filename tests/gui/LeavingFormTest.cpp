// Typed text is never dropped without a question: opening another account,
// New, closing the account window and quitting ask "Do you want to save
// updated account information?" while the form differs from what it showed.
// Yes saves by the Save rules and goes on, No drops the text and goes on,
// Cancel stays with the text as it was typed.
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/UserName.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "gui/toolkit/CommandIds.h"

namespace lk::test {
namespace {

// Matched word for word against the texts the scripted desktop records.
const std::u16string kUpdateQuestion = u"Do you want to save updated account information?";
const std::u16string kInvalidQuestion = u"Invalid login information... Save anyway?";

// The four ways of leaving the form, which Leave turns into actions.
enum class Leaving
{
    OpenAnother,
    New,
    CloseWindow,
    Quit,
};

using Choice = DesktopPort::Choice;

class LeavingFormTest : public AppFixture
{
protected:
    // A second account is needed so OpenAnother has somewhere to go. The Mail file is looked up
    // after StartApp because its stem comes from the loaded document.
    void StartShowingMail()
    {
        WriteAccount(Named(u"Mail"));
        WriteAccount(Named(u"News"));
        StartApp();
        mailFile = FileOf(u"Mail");
        SelectInTab(1, u"Mail");
        ASSERT_NE(Form().ShownAccount(), nullptr);
    }

    // The path is the data folder plus the record's FileStem and ".dat".
    std::filesystem::path FileOf(std::u16string_view name)
    {
        const std::ptrdiff_t index = Document().Accounts().FindByName(name);
        EXPECT_GE(index, 0);
        return folders.data / (Document().Accounts().GetAt(index)->FileStem.str() + ".dat");
    }

    // Reads the account back from disk, decoded for the current user, so checks see what was saved
    // and not what the form holds in memory.
    static AccountRecord Stored(const std::filesystem::path& file)
    {
        const AccountFileContent content = ReadAccountFile(ReadBytes(file), CurrentUserName());
        AccountRecord record;
        EXPECT_EQ(content.outcome, AccountFileOutcome::Text);
        EXPECT_TRUE(ParseAccountLine(content.text, record));
        return record;
    }

    // Settle runs after every way of leaving, so the question and its answer are recorded before
    // the test looks at them.
    void Leave(Leaving how)
    {
        switch (how) {
        case Leaving::OpenAnother:
            SelectInTab(1, u"News");
            break;
        case Leaving::New:
            Command(cmd::kAccountNew);
            break;
        case Leaving::CloseWindow:
            ActiveChild()->close();
            break;
        case Leaving::Quit:
            // Closing the frame is how quitting is driven.
            Frame().close();
            break;
        }
        Settle();
    }

    std::filesystem::path mailFile;
};

struct LeavingCase
{
    const char* name;
    Leaving how;
    Choice choice;
};

class LeavingFormChoiceTest : public LeavingFormTest, public testing::WithParamInterface<LeavingCase>
{};

// Each case types a URL into the form, answers the one three-way question with its Choice, and
// checks both the file and the window.
TEST_P(LeavingFormChoiceTest, TypedTextIsAskedAbout)
{
    const LeavingCase& c = GetParam();
    StartShowingMail();
    // Any change from what the form showed counts as typed text.
    Box(ctl::kUrlBox)->setText("https://typed.example");
    // A single scripted answer, enough for the one question each way of leaving may ask.
    desktop.yesNoCancelAnswers = {c.choice};
    Leave(c.how);

    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].text, kUpdateQuestion);
    EXPECT_EQ(desktop.questions[0].owner, DesktopPort::Owner::Form);
    const AccountRecord stored = Stored(mailFile);
    // Only Yes writes the typed URL. No and Cancel leave the URL the account was first written
    // with.
    EXPECT_EQ(stored.Url.view(), c.choice == Choice::Yes ? "https://typed.example" : "https://example.com");
    // Two files still: Yes rewrites Mail's own file rather than adding a new one.
    EXPECT_EQ(FileNames(folders.data).size(), 2u);
    // Cancel must keep the window, the frame, the Mail account and the typed text as they were.
    if (c.choice == Choice::Cancel) {
        ASSERT_NE(ActiveChild(), nullptr);
        EXPECT_TRUE(Frame().isVisible());
        ASSERT_NE(Form().ShownAccount(), nullptr);
        EXPECT_EQ(Form().ShownAccount()->AccountName.view(), u"Mail");
        EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://typed.example");
        return;
    }
    // After Yes or No, opening another shows News with nothing marked as edited.
    if (c.how == Leaving::OpenAnother) {
        ASSERT_NE(Form().ShownAccount(), nullptr);
        EXPECT_EQ(Form().ShownAccount()->AccountName.view(), u"News");
        EXPECT_FALSE(Form().IsEdited());
    }
    // New leaves a blank form showing no account.
    if (c.how == Leaving::New) {
        EXPECT_EQ(Form().ShownAccount(), nullptr);
        EXPECT_TRUE(Box(ctl::kUrlBox)->text().isEmpty());
    }
    if (c.how == Leaving::CloseWindow) {
        EXPECT_EQ(ActiveChild(), nullptr);
    }
}

// Twelve cases, each of the four ways paired with each of the three answers. The name field
// becomes the test suffix.
constexpr LeavingCase kLeavingCases[] = {
    {"OpenAnotherYes", Leaving::OpenAnother, Choice::Yes},
    {"OpenAnotherNo", Leaving::OpenAnother, Choice::No},
    {"OpenAnotherCancel", Leaving::OpenAnother, Choice::Cancel},
    {"NewYes", Leaving::New, Choice::Yes},
    {"NewNo", Leaving::New, Choice::No},
    {"NewCancel", Leaving::New, Choice::Cancel},
    {"CloseWindowYes", Leaving::CloseWindow, Choice::Yes},
    {"CloseWindowNo", Leaving::CloseWindow, Choice::No},
    {"CloseWindowCancel", Leaving::CloseWindow, Choice::Cancel},
    {"QuitYes", Leaving::Quit, Choice::Yes},
    {"QuitNo", Leaving::Quit, Choice::No},
    {"QuitCancel", Leaving::Quit, Choice::Cancel},
};

INSTANTIATE_TEST_SUITE_P(Each, LeavingFormChoiceTest, testing::ValuesIn(kLeavingCases),
                         [](const testing::TestParamInfo<LeavingCase>& info) { return info.param.name; });

TEST_F(LeavingFormTest, AFormAsShownIsLeftWithoutAQuestion)
{
    StartShowingMail();
    // With nothing typed, none of the three ways asks, and CloseWindow ends with no account window
    // left.
    for (const Leaving how : {Leaving::OpenAnother, Leaving::New, Leaving::CloseWindow}) {
        Leave(how);
    }
    EXPECT_TRUE(desktop.questions.empty());
    EXPECT_EQ(ActiveChild(), nullptr);
}

// Yes on a New form saves it as a third file and lists it in the tree; the listing is sorted as
// Mail, News, Shop.
TEST_F(LeavingFormTest, YesOnANewFormSavesItAsANewAccountAndListsIt)
{
    StartShowingMail();
    Command(cmd::kAccountNew);
    Box(ctl::kAccountBox)->setText("Shop");
    Box(ctl::kUrlBox)->setText("https://shop.example");
    Box(ctl::kUserNameBox)->setText("me");
    Box(ctl::kPasswordBox)->setText("pw");
    desktop.yesNoCancelAnswers = {Choice::Yes};
    Leave(Leaving::OpenAnother);
    EXPECT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(FileNames(folders.data).size(), 3u);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Mail", u"News", u"Shop"}));
    ASSERT_NE(Form().ShownAccount(), nullptr);
    // The leaving still goes through after the save, so News is shown.
    EXPECT_EQ(Form().ShownAccount()->AccountName.view(), u"News");
}

TEST_F(LeavingFormTest, YesThatSavesNothingStaysWithTheTypedText)
{
    StartShowingMail();
    // One login box left: the Save rules ask whether to save anyway.
    Box(ctl::kUserNameBox)->clear();
    // With both login boxes cleared, Yes runs the Save rules, and these raise a second, yes/no
    // question.
    Box(ctl::kAccountIdBox)->clear();
    desktop.yesNoCancelAnswers = {Choice::Yes};
    // Answers that second question no, so nothing is saved and the form stays put.
    desktop.answers = {false};
    Leave(Leaving::OpenAnother);
    ASSERT_EQ(desktop.questions.size(), 2u);
    EXPECT_EQ(desktop.questions[1].text, kInvalidQuestion);
    ASSERT_NE(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Form().ShownAccount()->AccountName.view(), u"Mail");
    EXPECT_TRUE(Box(ctl::kUserNameBox)->text().isEmpty());
    // The stored user name is unchanged, although the box on screen is empty.
    EXPECT_EQ(Stored(mailFile).Slots[kUserNameSlot].Value.view(), "user");
}

} // namespace
} // namespace lk::test
