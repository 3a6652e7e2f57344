/*
 * Checks that the frame's menus, accelerators and pane buttons are enabled only while something
 * handles their command. Each command's state is checked with an account window open, after all
 * windows are closed, and after New opens one again. The copy commands are also checked against
 * the form's contents. Commands are found by the id that CommandRouter::IdOf reads from each
 * action, so an item is checked wherever it appears. Each state is read after the router has
 * recomputed it.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"
#include "gui/toolkit/ToolPage.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace lk::test {
namespace {

// A command as the frame shows it: whether it is available with an account
// window open and with none.
struct CommandState
{
    const char* name;
    int id;
    bool withWindow;
    bool withoutWindow;
};

// One row per command, named for its test. Commands that need an account open to act on are false
// in the last column, while New, Open, Exit, Paste and the other application-wide commands stay
// available.
const CommandState kStates[] = {
    {"New", cmd::kFileNew, true, true},
    {"Open", cmd::kFileOpen, true, true},
    {"PrintingFormat", cmd::kPrintingFormat, true, false},
    {"PrintSetup", cmd::kFilePrintSetup, true, true},
    {"Import", cmd::kImport, true, false},
    {"Export", cmd::kExport, true, false},
    {"Exit", cmd::kAppExit, true, true},
    {"AccountExplorer", cmd::kToggleExplorer, true, true},
    {"StatusBar", cmd::kViewStatusBar, true, true},
    {"HelpIndex", cmd::kHelpIndex, true, true},
    {"About", cmd::kAppAbout, true, true},
    {"AccountSave", cmd::kAccountSave, true, false},
    {"FileSave", cmd::kFileSave, true, false},
    {"Undo", cmd::kEditUndo, true, false},
    {"Paste", cmd::kEditPaste, true, true},
    {"NextPane", cmd::kNextPane, true, true},
};

class CommandStateTest : public AppFixture, public testing::WithParamInterface<CommandState>
{
protected:
    // Every menu item and accelerator of the frame that carries the command.
    std::vector<QAction*> ActionsOf(int id)
    {
        std::vector<QAction*> actions;
        // Collects from both menu resources, so a command that appears in each is checked in each.
        for (int resource : {128, 129}) {
            for (QMenu* menu : Frame().Menus(resource)) {
                for (QAction* action : menu->actions()) {
                    if (CommandRouter::IdOf(action) == id) {
                        actions.push_back(action);
                    }
                }
            }
        }
        for (QAction* action : Frame().Accelerators()) {
            if (CommandRouter::IdOf(action) == id) {
                actions.push_back(action);
            }
        }
        return actions;
    }

    void ExpectEnabled(bool enabled)
    {
        const std::vector<QAction*> actions = ActionsOf(GetParam().id);
        // Fails when the id is in no menu or accelerator, so a command missing from the frame
        // cannot pass by having nothing to check.
        ASSERT_FALSE(actions.empty());
        for (QAction* action : actions) {
            EXPECT_EQ(action->isEnabled(), enabled) << action->text().toStdString();
        }
    }
};

TEST_P(CommandStateTest, ACommandIsAvailableOnlyWhileSomethingHandlesIt)
{
    StartApp();
    ExpectEnabled(GetParam().withWindow);
    CloseAllAccountWindows();
    ExpectEnabled(GetParam().withoutWindow);
    // New makes a document again. Settle lets its window open and the states update before the
    // third check.
    Command(cmd::kFileNew);
    Settle();
    ExpectEnabled(GetParam().withWindow);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandStateTest, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<CommandState>& info) { return std::string(info.param.name); });

class PaneButtonStateTest : public AppFixture
{};

TEST_F(PaneButtonStateTest, ThePanesButtonsFollowTheDocument)
{
    StartApp();
    auto enabled = [this] {
        std::vector<bool> states;
        // The actions are read in toolbar order, so the expected lists below pair with the buttons
        // by position.
        for (QAction* action : Pane().AlphabetPage()->ToolBar()->actions()) {
            states.push_back(action->isEnabled());
        }
        return states;
    };
    // New, Delete, Save, Login.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
    CloseAllAccountWindows();
    // New makes a document; the others have nothing to act on.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
}

TEST_F(PaneButtonStateTest, CtrlPWithoutAnAccountWindowDoesNothing)
{
    StartApp();
    CloseAllAccountWindows();
    for (QAction* action : Frame().Accelerators()) {
        if (CommandRouter::IdOf(action) == cmd::kPrintingFormat) {
            action->trigger();
        }
    }
    // The accelerator, triggered with no account window open, must neither show a listing nor open
    // a child window.
    EXPECT_TRUE(desktop.listings.empty());
    EXPECT_EQ(ActiveChild(), nullptr);
}

struct CopyState
{
    const char* name;
    int id;
    int box;
};

// Pairs each copy command with the form box whose text it copies.
const CopyState kCopies[] = {{"UserName", cmd::kCopyUserName, ctl::kUserNameBox},
                             {"Password", cmd::kCopyPassword, ctl::kPasswordBox},
                             {"Url", cmd::kCopyUrl, ctl::kUrlBox}};

class CopyCommandStateTest : public AppFixture, public testing::WithParamInterface<CopyState>
{};

TEST_P(CopyCommandStateTest, ACopyIsOfferedOnlyWithSomethingToCopy)
{
    StartApp();
    QAction* key = nullptr;
    for (QAction* action : Frame().Accelerators()) {
        if (CommandRouter::IdOf(action) == GetParam().id) {
            key = action;
        }
    }
    ASSERT_NE(key, nullptr);
    // An empty form has nothing to copy.
    EXPECT_FALSE(Frame().Router().Handles(GetParam().id));
    Frame().Router().UpdateActions();
    EXPECT_FALSE(key->isEnabled());
    // Typed into the box, with no command between: the key works at once.
    Box(GetParam().box)->setText("typed");
    Frame().activateWindow();
    // The key press below is sent to a box in the frame; the frame is made active and the test
    // waits for that before pressing the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    // Focuses the account box, a box other than the one typed into, so the copy has to read the
    // other box rather than the focused one.
    Box(ctl::kAccountBox)->setFocus();
    QTest::keyClick(Box(ctl::kAccountBox), key->shortcut()[0].key(), key->shortcut()[0].keyboardModifiers());
    EXPECT_TRUE(key->isEnabled());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "typed");
    CloseAllAccountWindows();
    // With every account window closed, the copy command has no handler again.
    EXPECT_FALSE(Frame().Router().Handles(GetParam().id));
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyCommandStateTest, testing::ValuesIn(kCopies),
                         [](const testing::TestParamInfo<CopyState>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk::test
