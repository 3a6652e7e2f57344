/*
 * Tests the main window from start-up to exit. This covers the first maximised, tabbed "Untitled"
 * account window, the title, and an update check that can end start-up before any window exists.
 * It also covers the status bar, the layout of the banner and pane, the toggle commands, New,
 * Open, Help writing the manual, and Exit. Most tests call StartApp, issue commands through
 * Command and require it to return true, and call Settle before they check state that depends on
 * layout. Some tests first close every account window so that the main window's own menu handles
 * the command.
 */
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "gui/toolkit/CommandIds.h"

#include <QApplication>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <sys/stat.h>

namespace lk::test {
namespace {

class MainFrameTest : public AppFixture
{
protected:
    // Returns only the permission bits of the file or folder; for example, a directory with mode
    // 040700 gives 0700. Because the struct starts zeroed, a failed stat gives 0 after the failure
    // has been recorded.
    static unsigned Mode(const std::filesystem::path& path)
    {
        struct stat info
        {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777u;
    }
};

TEST_F(MainFrameTest, StartsWithOneMaximisedUntitledAccountWindow)
{
    StartApp();
    EXPECT_TRUE(Frame().isVisible());
    // At least the size the program has always opened at; larger when the form
    // and the pane need more at the font in use.
    EXPECT_GE(Frame().width(), 620);
    EXPECT_GE(Frame().height(), 440);
    // The fixture's update check ran exactly once during start-up.
    EXPECT_EQ(updateChecks, 1);
    ASSERT_EQ(Frame().Children().size(), 1);
    CChildFrame* child = ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(Frame().MdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(child->windowTitle(), "Untitled");
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    EXPECT_EQ(Frame().Documents().Newest(), &Document());
    // The data folders exist, private to the user.
    EXPECT_EQ(Mode(folders.product), 0700u);
    EXPECT_EQ(Mode(folders.data), 0700u);
}

TEST_F(MainFrameTest, TheTitleReadsLedgerKeeperWithATrailingBlankThenTheDocumentsTitle)
{
    // Builds the app by hand instead of calling StartApp, so the title can be read before any
    // event has been processed. The update check returns true, which lets start-up go on.
    AppOptions options;
    options.desktop = &desktop;
    options.folders = folders;
    options.updateCheck = [](DesktopPort&) { return true; };
    app = std::make_unique<CReaderApp>(std::move(options));
    ASSERT_TRUE(app->InitInstance());
    // Straight after InitInstance the document's title has not been added yet, which leaves only
    // the trailing blank.
    EXPECT_EQ(Frame().windowTitle(), "LedgerKeeper ");
    Settle();
    EXPECT_EQ(Frame().windowTitle(), "LedgerKeeper - Untitled");

    AccountFixture account = Named(u"Mail");
    WriteAccount(account);
    // The running document reads the newly written account only after RefreshAccounts.
    Document().RefreshAccounts();
    SelectInTab(1, u"Mail");
    Settle();
    EXPECT_EQ(Frame().windowTitle(), "LedgerKeeper - Mail");
    EXPECT_EQ(ActiveChild()->windowTitle(), "Mail");

    CloseAllAccountWindows();
    // With no document, the title has neither a separator nor a trailing blank.
    EXPECT_EQ(Frame().windowTitle(), "LedgerKeeper");
}

TEST_F(MainFrameTest, AnUpdateCheckThatEndsTheProgramComesFirstAndShowsNothing)
{
    updateCheckAnswer = false;
    AppOptions options;
    options.desktop = &desktop;
    options.folders = folders;
    // Starts as true so that the test also fails if the check never runs.
    bool windowExisted = true;
    options.updateCheck = [&](DesktopPort&) {
        ++updateChecks;
        const CMainFrame* frame = app->MainFrame();
        // A window counts as existing if the frame has an explorer bar or any document.
        windowExisted = frame != nullptr && (frame->ExplorerBar() != nullptr || frame->Documents().Newest() != nullptr);
        return false;
    };
    app = std::make_unique<CReaderApp>(std::move(options));
    EXPECT_FALSE(app->InitInstance());
    EXPECT_EQ(updateChecks, 1);
    EXPECT_FALSE(windowExisted);
    EXPECT_EQ(app->MainFrame(), nullptr);
    // After a refused update check, no top-level widget may be on screen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
}

TEST_F(MainFrameTest, TheStatusBarShowsReadyAndThePrompts)
{
    StartApp();
    QStatusBar* bar = Frame().statusBar();
    EXPECT_EQ(bar->currentMessage(), "Ready");
    QStatusTipEvent prompt("Save an account");
    QApplication::sendEvent(&Frame(), &prompt);
    EXPECT_EQ(bar->currentMessage(), "Save an account");
    // An empty status tip brings back "Ready".
    QStatusTipEvent none("");
    QApplication::sendEvent(&Frame(), &none);
    EXPECT_EQ(bar->currentMessage(), "Ready");
    // The keyboard indicators are labels named "Indicator" followed by CAP, NUM or SCRL.
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        EXPECT_NE(bar->findChild<QLabel*>(QString("Indicator") + indicator), nullptr) << indicator;
    }

    // The command toggles, so two calls bring the bar back.
    ASSERT_TRUE(Command(cmd::kViewStatusBar));
    EXPECT_FALSE(bar->isVisible());
    ASSERT_TRUE(Command(cmd::kViewStatusBar));
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(MainFrameTest, TheBannerRunsAlongTheTopAndThePaneIsDockedLeft)
{
    StartApp();
    ASSERT_NE(Frame().Banner(), nullptr);
    EXPECT_TRUE(Frame().Banner()->isVisible());
    // The banner's size hint is fixed at 1280 by 34.
    EXPECT_EQ(Frame().Banner()->sizeHint(), QSize(1280, 34));
    // Below the menu bar, above the pane, across the whole window.
    const QPoint bannerTop = Frame().Banner()->mapTo(&Frame(), QPoint(0, 0));
    // Compares the positions of the top edges in frame coordinates.
    EXPECT_GT(bannerTop.y(), Frame().MenuBar()->mapTo(&Frame(), QPoint(0, 0)).y());
    EXPECT_LT(bannerTop.y(), Pane().mapTo(&Frame(), QPoint(0, 0)).y());
    EXPECT_EQ(Frame().Banner()->width(), Frame().width());
    EXPECT_EQ(Frame().dockWidgetArea(&Pane()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Pane().isVisible());
}

TEST_F(MainFrameTest, ViewAccountExplorerHidesAndShowsThePane)
{
    StartApp();
    ASSERT_TRUE(Pane().isVisible());
    ASSERT_TRUE(Command(cmd::kToggleExplorer));
    EXPECT_FALSE(Pane().isVisible());
    ASSERT_TRUE(Command(cmd::kToggleExplorer));
    EXPECT_TRUE(Pane().isVisible());
    // The same without an account window, from the main window's own menu.
    CloseAllAccountWindows();
    ASSERT_TRUE(Command(cmd::kToggleExplorer));
    EXPECT_FALSE(Pane().isVisible());
}

TEST_F(MainFrameTest, NewOpensAFurtherMaximisedWindowWithItsOwnDocument)
{
    StartApp();
    CReaderDoc* first = &Document();
    ASSERT_TRUE(Command(cmd::kFileNew));
    Settle();
    ASSERT_EQ(Frame().Children().size(), 2);
    // Document() now gives the new window's document, not the first one.
    EXPECT_NE(&Document(), first);
    EXPECT_TRUE(ActiveChild()->isMaximized());
    EXPECT_EQ(Frame().Documents().Newest(), &Document());
}

TEST_F(MainFrameTest, HelpWritesTheManualIntoThePrivateProgramFolderAndOpensIt)
{
    StartApp();
    const std::filesystem::path manual = folders.program / "ledgerkeeper.html";
    // The manual is written only when Help is first used.
    ASSERT_FALSE(std::filesystem::exists(manual));
    ASSERT_TRUE(Command(cmd::kHelpIndex)); // the document's Help
    ASSERT_EQ(desktop.openedFiles.size(), 1u);
    EXPECT_EQ(desktop.openedFiles[0], manual);
    ASSERT_TRUE(std::filesystem::exists(manual));
    // More than 1000 bytes shows that the full manual was written, not an empty file.
    EXPECT_GT(std::filesystem::file_size(manual), 1000u);
    EXPECT_EQ(Mode(folders.program), 0700u);
    EXPECT_EQ(Mode(manual), 0600u);

    // A manual already there is opened as it is.
    WriteBytes(manual, {'m', 'i', 'n', 'e'});
    CloseAllAccountWindows();
    ASSERT_TRUE(Command(cmd::kHelpIndex)); // the main window's Help
    ASSERT_EQ(desktop.openedFiles.size(), 2u);
    EXPECT_EQ(desktop.openedFiles[1], manual);
    // The existing file is opened and left unchanged, not written over.
    EXPECT_EQ(ReadBytes(manual), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
}

TEST_F(MainFrameTest, PasteWithoutAnAccountWindowIsTakenAndDoesNothing)
{
    StartApp();
    CloseAllAccountWindows();
    // Paste is still handled with no account window open, and it creates no window.
    EXPECT_TRUE(Command(cmd::kEditPaste));
    EXPECT_EQ(ActiveChild(), nullptr);
}

TEST_F(MainFrameTest, OpenRunsTheImportAndMakesAWindowFirstWhenNoneIsOpen)
{
    StartApp();
    CloseAllAccountWindows();
    // With no account window, Open first creates one and then shows the dialog.
    ASSERT_TRUE(Command(cmd::kFileOpen));
    Settle();
    EXPECT_NE(ActiveChild(), nullptr);
    ASSERT_EQ(desktop.openDialogs.size(), 1u);
    // The filter uses the pipe-separated form and ends with a double pipe.
    EXPECT_EQ(desktop.openDialogs[0].filter, u"File Type (*.txt)|*.txt|All Files (*.*)|*.*||");

    // A second Open reuses the existing window, so there is still only one child.
    ASSERT_TRUE(Command(cmd::kFileOpen));
    EXPECT_EQ(desktop.openDialogs.size(), 2u);
    EXPECT_EQ(Frame().Children().size(), 1);
}

TEST_F(MainFrameTest, ExitClosesTheMainWindow)
{
    StartApp();
    ASSERT_TRUE(Command(cmd::kAppExit));
    Settle();
    EXPECT_FALSE(Frame().isVisible());
}

} // namespace
} // namespace lk::test
