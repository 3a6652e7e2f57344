// The window follows the data folder: files written, replaced, renamed and
// deleted by another process show in the trees by themselves, in one refresh
// for a burst, keeping what the user typed, the account shown, the selection
// and the filter; the window's own saves are not read twice, and a locked
// window does not look.
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/DirectoryListing.h"
#include "core/platform/UserName.h"
#include "gui/shell/FolderFollower.h"
#include "gui/shell/FolderNotices.h"
#include "gui/shell/WindowLock.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/QtText.h"

#include <QMdiArea>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

namespace lk::test {
namespace {

namespace fs = std::filesystem;

// Generous: the machine may be busy; the window itself takes well under a second.
constexpr int kPatienceMs = 30000;

// Runs the event loop until the condition holds or the patience runs out. It returns false on
// timeout, so ASSERT_TRUE fails instead of hanging.
bool WaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kPatienceMs);
}

class FolderFollowTest : public ProtectedAppFixture
{
public:
    // Valid only after a start, while app exists.
    FolderFollower& Follower() const { return *app->Follower(); }

    // Writes an account as another process's store does, into `where`, under
    // `stem` when given; returns its file.
    fs::path WriteWith(const Folders& where, const AccountFixture& account, std::string_view stem = {})
    {
        // A separate CReaderDoc with its own context saves the file, not the window's document, so
        // the window can learn of it only through the folder. The path is built from
        // record.FileStem as it stands after the save.
        fs::create_directories(where.data);
        CReaderDoc writer(DocumentContext{where, CurrentUserName(), &desktop, nullptr});
        AccountRecord record = MakeRecord(account);
        record.FileStem = stem;
        EXPECT_TRUE(writer.Store().SaveAccount(record));
        return where.data / (record.FileStem.str() + ".dat");
    }
    fs::path WriteOutside(const AccountFixture& account, std::string_view stem = {})
    {
        // Files made in a folder outside the data folder can be renamed or copied in, so the data
        // folder sees a single rename or write.
        return WriteWith(Folders::Under(temp.path() / "elsewhere"), account, stem);
    }

    // The stem and file of the account the window lists under `name`.
    std::string StemOf(std::u16string_view name) const
    {
        // A name that is not listed gives an empty stem.
        const std::ptrdiff_t index = Document().Accounts().FindByName(name);
        return index < 0 ? std::string() : Document().Accounts().GetAt(index)->FileStem.str();
    }
    fs::path FileOf(std::u16string_view name) const { return folders.data / (StemOf(name) + ".dat"); }
    const fs::path& DataFolder() const { return folders.data; }
    using AppFixture::WriteAccount;

    std::vector<std::u16string> Alphabet() const { return ItemNames(*Pane().AlphabetTree()); }
    QString Status() const { return Frame().statusBar()->currentMessage(); }

    void StartWithMailAndBank()
    {
        WriteAccount(Named(u"Bank"));
        WriteAccount(Named(u"Mail"));
        StartApp();
        ASSERT_EQ(Alphabet(), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    }

    void ShowMail()
    {
        SelectInTab(1, u"Mail");
        ASSERT_NE(Form().ShownAccount(), nullptr);
    }
};

// Writes into the file that is there, keeping its identity, as `cp` over it does.
void CopyInPlace(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    // The truncating open reuses the existing file instead of replacing it, so only a change of
    // its contents is seen.
    std::ofstream out(to, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    out << in.rdbuf();
}

// One outside change: the name used for the test and in printouts, the action run against the
// started window, and the Alphabet list it must end with.
struct OutsideChange
{
    const char* name;
    std::function<void(FolderFollowTest&)> change;
    std::vector<std::u16string> listed;
};

void PrintTo(const OutsideChange& c, std::ostream* out)
{
    *out << c.name;
}

class OutsideChangeTest : public FolderFollowTest, public testing::WithParamInterface<OutsideChange>
{};

TEST_P(OutsideChangeTest, ShowsInTheTreesByItself)
{
    StartWithMailAndBank();
    // Refreshes are counted from after the start, so each change must cause exactly one more.
    const int refreshes = Follower().Refreshes();
    GetParam().change(*this);
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == GetParam().listed; }));
    EXPECT_EQ(ItemNames(*Pane().FrequencyTree()).size(), GetParam().listed.size());
    EXPECT_EQ(Follower().Refreshes(), refreshes + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OutsideChangeTest,
    testing::Values(OutsideChange{"AccountAdded",
                                  [](FolderFollowTest& t) { t.WriteAccount(Named(u"Shop")); },
                                  {u"Bank", u"Mail", u"Shop"}},
                    OutsideChange{"FileDeleted", [](FolderFollowTest& t) { fs::remove(t.FileOf(u"Mail")); }, {u"Bank"}},
                    OutsideChange{"FileRenamedAway",
                                  [](FolderFollowTest& t) {
                                      const fs::path file = t.FileOf(u"Mail");
                                      // Only .dat files are listed, so renaming to .bak drops
                                      // Mail.
                                      fs::rename(file, fs::path(file).replace_extension(".bak"));
                                  },
                                  {u"Bank"}},
                    OutsideChange{"FileRenamedIn",
                                  [](FolderFollowTest& t) {
                                      // A file written elsewhere and moved in under a new name is
                                      // picked up.
                                      fs::rename(t.WriteOutside(Named(u"Shop")), t.DataFolder() / "synced.dat");
                                  },
                                  {u"Bank", u"Mail", u"Shop"}},
                    OutsideChange{"FileWrittenInPlace",
                                  [](FolderFollowTest& t) {
                                      // Post is written under Mail's stem and copied over Mail's
                                      // file, so the same file now holds Post and Mail is gone.
                                      CopyInPlace(t.WriteOutside(Named(u"Post"), t.StemOf(u"Mail")), t.FileOf(u"Mail"));
                                  },
                                  {u"Bank", u"Post"}}),
    [](const testing::TestParamInfo<OutsideChange>& info) { return info.param.name; });

TEST_F(FolderFollowTest, FollowsADataFolderThatTheWindowMadeItself)
{
    // The data folder does not exist before start; the start creates it, and it must be followed
    // from then on.
    ASSERT_FALSE(fs::exists(DataFolder()));
    StartApp();
    ASSERT_TRUE(fs::is_directory(DataFolder()));
    ASSERT_TRUE(Alphabet().empty());

    WriteAccount(Named(u"Shop"));
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == std::vector<std::u16string>{u"Shop"}; }));
    // The count starts at zero with each app, so one outside write gives exactly 1.
    EXPECT_EQ(Follower().Refreshes(), 1);
}

// A start that lists from the account index watches the files it listed: a
// file written over in place shows as after any other start.
TEST_F(FolderFollowTest, FollowsTheFilesOfAStartFromTheAccountIndex)
{
    StartWithMailAndBank();
    const std::string mail = StemOf(u"Mail");
    RestartFromAccountIndex();
    // After a start from the index, records are listed only, yet writing Mail's file in place must
    // still show Post.
    ASSERT_TRUE(Document().Accounts().GetAt(0)->ListedOnly);
    CopyInPlace(WriteOutside(Named(u"Post"), mail), folders.data / (mail + ".dat"));
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == std::vector<std::u16string>{u"Bank", u"Post"}; }));
}

#ifdef __linux__
// The folder's one watch tells of a write in place into any of its files, not
// only into the first thousand, which each needed a watch of their own.
TEST_F(FolderFollowTest, FollowsWritesInPlaceInAFolderOfMoreThanAThousandFiles)
{
    // The loop runs to kMostWatchedFiles inclusive, one file more than that limit. Numbering from
    // 10000 gives names of the same length, so they sort by number.
    for (int i = 0; i <= FolderNotices::kMostWatchedFiles; ++i) {
        WriteAccount(Named(u"Many " + ToU16(QString::number(10000 + i))));
    }
    StartApp();
    const std::string last = ListDatFiles(DataFolder()).back();
    // The last listed file is overwritten in place; its stem is its name without the 4 characters
    // of ".dat".
    CopyInPlace(WriteOutside(Named(u"Post"), last.substr(0, last.size() - 4)), DataFolder() / last);
    ASSERT_TRUE(WaitFor([&] { return Document().Accounts().FindByName(u"Post") >= 0; }));
}
#endif

TEST_F(FolderFollowTest, ABurstOfFiftyChangesGivesOneRefresh)
{
    StartWithMailAndBank();
    const int refreshes = Follower().Refreshes();
    // Fifty quick writes plus the two starting accounts make 52 items, from a single refresh.
    for (int i = 0; i < 50; ++i) {
        WriteAccount(Named(u"Burst " + ToU16(QString::number(100 + i))));
    }
    ASSERT_TRUE(WaitFor([&] { return Alphabet().size() == 52; }));
    EXPECT_EQ(Follower().Refreshes(), refreshes + 1);
}

TEST_F(FolderFollowTest, KeepsWhatIsTypedTheSelectionAndTheFilterWhenTheShownAccountChanges)
{
    StartWithMailAndBank();
    // The filter "ai" matches Mail and Rain but not Bank or Zoo, hence the expected list below.
    Pane().FindBox()->setText("ai");
    ShowMail();
    CommentBox()->setPlainText("typed, not saved");
    const std::string stem = StemOf(u"Mail");

    AccountFixture changed = Named(u"Mail");
    changed.password = "changed elsewhere";
    // The changed password goes into Mail's own file, so the shown account itself changes.
    WriteWith(folders, changed, stem);
    WriteAccount(Named(u"Rain"));
    WriteAccount(Named(u"Zoo"));
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == std::vector<std::u16string>{u"Mail", u"Rain"}; }));

    EXPECT_EQ(Pane().FindBox()->text(), "ai");
    EXPECT_EQ(CommentBox()->toPlainText(), "typed, not saved");
    ASSERT_NE(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Form().ShownAccount()->FileStem.str(), stem);
    // The form now shows the new record the document holds, and the selected item points at that
    // same record.
    EXPECT_GE(Document().Accounts().IndexOf(Form().ShownAccount()), 0);
    EXPECT_EQ(Form().ShownAccount()->Slots[kPasswordSlot].Value.str(), "changed elsewhere");
    EXPECT_EQ(CAccountTree::RecordOf(Pane().AlphabetTree()->SelectedItem()), Form().ShownAccount());
    // The box the user did not touch shows what changed, so a Save cannot write the old password back.
    EXPECT_EQ(Box(ctl::kPasswordBox)->text(), "changed elsewhere");
    EXPECT_EQ(Status(), QString::fromUtf16(u"The account \u201CMail\u201D was changed on disk; your edits are kept, "
                                           u"and the other boxes show it as it is now."));
}

TEST_F(FolderFollowTest, AnEditTakenBackAfterTheShownAccountChangedLeavesTheFormUntouched)
{
    StartWithMailAndBank();
    ShowMail();
    const QString url = Box(ctl::kUrlBox)->text();
    Box(ctl::kUrlBox)->setText("https://typed.example");

    AccountFixture changed = Named(u"Mail");
    changed.comment = u"first line\nsecond line";
    WriteWith(folders, changed, StemOf(u"Mail"));
    ASSERT_TRUE(WaitFor([&] { return CommentBox()->toPlainText() == "first line\nsecond line"; }));
    EXPECT_TRUE(Form().IsEdited());

    // Typing back the original URL clears the edited state, because the form now compares against
    // the reloaded account.
    Box(ctl::kUrlBox)->setText(url);
    EXPECT_FALSE(Form().IsEdited());
}

TEST_F(FolderFollowTest, ShowsTheNewVersionOfTheShownAccountWhenNothingWasTyped)
{
    StartWithMailAndBank();
    ShowMail();
    AccountFixture changed = Named(u"Mail");
    changed.url = "https://mail.example.org";
    WriteWith(folders, changed, StemOf(u"Mail"));
    ASSERT_TRUE(WaitFor([&] { return Box(ctl::kUrlBox)->text() == "https://mail.example.org"; }));
    ASSERT_NE(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Form().ShownAccount()->Url.str(), "https://mail.example.org");
    EXPECT_EQ(CAccountTree::RecordOf(Pane().AlphabetTree()->SelectedItem()), Form().ShownAccount());
    EXPECT_EQ(Status(), QString::fromUtf16(u"The account \u201CMail\u201D was changed on disk; the form shows it as "
                                           u"it is now."));
}

// Whether the user had typed in the form when another process renamed its account.
class RenamedElsewhereTest : public FolderFollowTest, public testing::WithParamInterface<bool>
{};

TEST_P(RenamedElsewhereTest, RenamesTheTabTheTitleAndTheStatus)
{
    const bool typed = GetParam();
    StartWithMailAndBank();
    ShowMail();
    if (typed) {
        CommentBox()->setPlainText("typed, not saved");
    }
    // Writing Post under Mail's stem renames the shown account on disk.
    WriteWith(folders, Named(u"Post"), StemOf(u"Mail"));
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == std::vector<std::u16string>{u"Bank", u"Post"}; }));
    Settle();
    ASSERT_NE(ActiveChild(), nullptr);
    EXPECT_EQ(ActiveChild()->windowTitle(), "Post");
    // The tab bar of the MDI area shows the child window's title.
    const auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "Post");
    EXPECT_EQ(Frame().windowTitle(), "LedgerKeeper - Post");
    EXPECT_TRUE(Status().startsWith(QString::fromUtf16(u"The account \u201CMail\u201D was renamed \u201CPost\u201D "
                                                       u"on disk;")))
        << Status().toStdString();
}

INSTANTIATE_TEST_SUITE_P(TypedOrNot, RenamedElsewhereTest, testing::Bool());

TEST_F(FolderFollowTest, AShownAccountDeletedElsewhereEmptiesAnUntouchedForm)
{
    StartWithMailAndBank();
    ShowMail();
    fs::remove(FileOf(u"Mail"));
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == std::vector<std::u16string>{u"Bank"}; }));
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    EXPECT_TRUE(Box(ctl::kAccountBox)->text().isEmpty());
    EXPECT_EQ(Document().GetTitle(), u"Untitled");
    EXPECT_EQ(Status(), QString::fromUtf16(u"The account \u201CMail\u201D was deleted on disk."));
}

TEST_F(FolderFollowTest, AShownAccountDeletedElsewhereWhileTypedInIsKeptForANewSave)
{
    StartWithMailAndBank();
    ShowMail();
    Box(ctl::kUrlBox)->setText("https://typed.example");
    fs::remove(FileOf(u"Mail"));
    ASSERT_TRUE(WaitFor([&] { return Alphabet() == std::vector<std::u16string>{u"Bank"}; }));
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    // The typed form stays, detached from any record, so Save writes it as a new Mail.
    EXPECT_EQ(Box(ctl::kAccountBox)->text(), "Mail");
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://typed.example");
    EXPECT_EQ(Status(), QString::fromUtf16(u"The account \u201CMail\u201D was deleted on disk; Save keeps the form "
                                           u"as a new account."));
    ASSERT_TRUE(Command(cmd::kAccountSave));
    EXPECT_EQ(Alphabet(), (std::vector<std::u16string>{u"Bank", u"Mail"}));
}

TEST_F(FolderFollowTest, TheWindowsOwnSaveIsNotReadAgain)
{
    StartWithMailAndBank();
    ShowMail();
    Box(ctl::kUrlBox)->setText("https://mail.example.org");
    // Two true answers are queued on the fixture's desktop for the save to consume.
    desktop.answers = {true, true};
    const int looks = Follower().Looks();
    const int refreshes = Follower().Refreshes();
    ASSERT_TRUE(Command(cmd::kAccountSave));
    ASSERT_EQ(Document().Accounts().GetAt(Document().Accounts().FindByName(u"Mail"))->Url.str(),
              "https://mail.example.org");
    // The save's own changes of the folder are looked at, and found read already.
    ASSERT_TRUE(WaitFor([&] { return Follower().Looks() > looks && !Follower().IsWaiting(); }));
    EXPECT_EQ(Follower().Refreshes(), refreshes);
}

TEST_F(FolderFollowTest, ALockedWindowNeitherLooksNorReads)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    answers = {std::nullopt};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    ASSERT_TRUE(app->Lock()->IsLocked());
    const int looks = Follower().Looks();

    // The spy shows the notice did arrive while locked, so the unchanged look count means the
    // locked window ignored it, not that nothing happened.
    QSignalSpy notices(&Follower().Notices(), &FolderNotices::Changed);
    WriteBytes(folders.data / "note.dat", {1, 2, 3});
    ASSERT_TRUE(WaitFor([&] { return !notices.isEmpty(); }));
    Settle();
    EXPECT_FALSE(Follower().IsWaiting());
    EXPECT_EQ(Follower().Looks(), looks);
    // Nothing is read while locked.
    EXPECT_EQ(Document().Accounts().GetCount(), 0);
    EXPECT_TRUE(Alphabet().empty());

    answers = {"master"};
    ASSERT_TRUE(Command(cmd::kUnlock));
    Settle();
    // After unlocking, the trees show the accounts again.
    EXPECT_EQ(Alphabet(), (std::vector<std::u16string>{u"Bank", u"Mail"}));
}

} // namespace
} // namespace lk::test
