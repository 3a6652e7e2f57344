// Locking the window's protected store, by Tools > Lock, Ctrl+L, the trees'
// context menu and the idle time: the forms, the trees, the lists, the
// clipboard and the keys are emptied while the unlock dialog asks; the right
// master password brings it all back, Cancel leaves the window locked.
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/ports/Captions.h"
#include "gui/shell/LockedPanel.h"
#include "gui/shell/WindowLock.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"
#include "gui/toolkit/QtText.h"

#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

namespace lk::test {
namespace {

using namespace std::chrono_literals;

// What the window shows while the unlock dialog asks.
struct LockedView
{
    bool formEmpty = false;
    std::vector<std::u16string> frequencyItems;
    std::vector<std::u16string> alphabetItems;
    bool rootsShown = false;
    std::vector<std::ptrdiff_t> listSizes;
    bool anyKey = true;
    QString clipboard;
    bool lockAvailable = true;
};

class LockTest : public ProtectedAppFixture
{
protected:
    // The clipboard is cleared so every test starts without leftovers. The whileAsked hook is set
    // here so that each time it runs while the unlock dialog asks, it records a snapshot of the
    // window in locked. It returns early while there is no app or main frame.
    LockTest()
    {
        QGuiApplication::clipboard()->clear();
        whileAsked = [this] {
            if (app == nullptr || app->MainFrame() == nullptr) {
                return;
            }
            LockedView view;
            // formEmpty starts true and anyKey false, so the loop ANDs and ORs over every account
            // window. With no windows at all, the form counts as empty and listSizes stays empty.
            view.formEmpty = true;
            view.listSizes.clear();
            view.anyKey = false;
            for (CChildFrame* child : Frame().Children()) {
                view.formEmpty = view.formEmpty && child->View().ShownAccount() == nullptr &&
                                 child->View().ReadBoxes().account.empty() &&
                                 child->View().ReadBoxes().password.empty();
                // One size per account window, so ExpectLockedView(n) compares against n zeros.
                view.listSizes.push_back(child->Document().Accounts().GetCount());
                view.anyKey = view.anyKey || child->Document().Store().GetStoreKey() != nullptr;
            }
            // The app's own key counts too, not only the key each document's store holds.
            view.anyKey = view.anyKey || app->HoldsStoreKey();
            view.frequencyItems = ItemNames(*Pane().FrequencyTree());
            view.alphabetItems = ItemNames(*Pane().AlphabetTree());
            view.rootsShown = Pane().FrequencyTree()->Root().isValid() && Pane().AlphabetTree()->Root().isValid();
            view.clipboard = QGuiApplication::clipboard()->text();
            // Whether Lock is offered during the question; it is expected to be off.
            view.lockAvailable = Frame().Router().Handles(cmd::kLock);
            locked.push_back(view);
        };
    }

    // The protected store started with "master", Mail shown in the form and its
    // password copied.
    void StartShowingMail()
    {
        ProtectTheStore();
        ASSERT_TRUE(Start({"master"}));
        // Clears the snapshot taken by the unlock question at start, so locked holds only what the
        // lock records.
        locked.clear(); // the window as the unlock at the start found it
        SelectInTab(1, u"Mail");
        ASSERT_NE(Form().ShownAccount(), nullptr);
        // Copying the password puts "secret" on the clipboard, which the lock is then expected to
        // clear.
        ASSERT_TRUE(Command(cmd::kCopyPassword));
        ASSERT_EQ(QGuiApplication::clipboard()->text(), "secret");
    }

    void ExpectLockedView(std::size_t windows)
    {
        // Exactly one snapshot means the unlock dialog asked once after the lock.
        ASSERT_EQ(locked.size(), 1U);
        const LockedView& view = locked.front();
        EXPECT_TRUE(view.formEmpty);
        // The tree roots stay while their items go.
        EXPECT_TRUE(view.rootsShown);
        EXPECT_TRUE(view.frequencyItems.empty());
        EXPECT_TRUE(view.alphabetItems.empty());
        EXPECT_EQ(view.listSizes, std::vector<std::ptrdiff_t>(windows, 0));
        EXPECT_FALSE(view.anyKey);
        EXPECT_TRUE(view.clipboard.isEmpty());
        EXPECT_FALSE(view.lockAvailable);
    }

    // The protected store holds Bank and Mail, and every window must hold the key and both
    // accounts again. After unlocking, the form shows no account, even though Mail was shown
    // before the lock.
    void ExpectUnlockedAgain()
    {
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_TRUE(app->HoldsStoreKey());
        for (CChildFrame* child : Frame().Children()) {
            EXPECT_NE(child->Document().Store().GetStoreKey(), nullptr);
            EXPECT_EQ(child->Document().Accounts().GetCount(), 2);
        }
        EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
        EXPECT_EQ(ItemNames(*Pane().FrequencyTree()).size(), 2U);
        EXPECT_EQ(Form().ShownAccount(), nullptr);
        EXPECT_TRUE(Frame().Router().Handles(cmd::kLock));
    }

    // Searches the menus of the shown menu resource for an action with this id under the "&Tools"
    // title, and returns null when there is none.
    QAction* ToolsItem(int id) const
    {
        for (QMenu* menu : Frame().Menus(Frame().ShownMenu())) {
            for (QAction* action : menu->actions()) {
                if (menu->title() == "&Tools" && CommandRouter::IdOf(action) == id) {
                    return action;
                }
            }
        }
        return nullptr;
    }

    std::vector<LockedView> locked;
};

struct LockWay
{
    const char* name;
    std::function<void(LockTest&)> lock;
};

class LockWaysTest : public LockTest, public testing::WithParamInterface<LockWay>
{
public:
    void PressCtrlL()
    {
        // The frame must be active for the Ctrl+L shortcut to reach it.
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QTest::keyClick(&Frame(), Qt::Key_L, Qt::ControlModifier);
    }
    void TriggerMenuItem()
    {
        // Refreshes the enabled states before checking that the item can be triggered.
        Frame().Router().UpdateActions();
        QAction* item = ToolsItem(cmd::kLock);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
    void RunOutTheIdleTime()
    {
        ASSERT_TRUE(app->Lock()->Idle().IsWaiting());
        // Emitting the timer's timeout directly stands in for the idle time running out, without
        // waiting.
        ASSERT_TRUE(QMetaObject::invokeMethod(&app->Lock()->Idle().Timer(), "timeout"));
    }
};

TEST_P(LockWaysTest, EmptiesEverythingWhileAskingAndTheRightPasswordBringsItBack)
{
    StartShowingMail();
    answers = {"master"};
    GetParam().lock(*this);
    Settle();
    // Two questions: one at start and one after the lock.
    EXPECT_EQ(asked, 2);
    ExpectLockedView(1);
    ExpectUnlockedAgain();
    EXPECT_TRUE(desktop.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LockWaysTest,
    testing::Values(LockWay{"CtrlL", [](LockTest& test) { static_cast<LockWaysTest&>(test).PressCtrlL(); }},
                    LockWay{"ToolsMenu", [](LockTest& test) { static_cast<LockWaysTest&>(test).TriggerMenuItem(); }},
                    LockWay{"IdleTime", [](LockTest& test) { static_cast<LockWaysTest&>(test).RunOutTheIdleTime(); }}),
    [](const testing::TestParamInfo<LockWay>& info) { return info.param.name; });

struct ReunlockCase
{
    const char* name;
    // Answers in order; nullopt stands for Cancel.
    std::deque<std::optional<std::string>> typed;
    bool unlocked;
    // How many "not correct" messages are expected, one for each wrong password.
    std::size_t wrongTold;
};

class ReunlockTest : public LockTest, public testing::WithParamInterface<ReunlockCase>
{};

TEST_P(ReunlockTest, AsksUntilRightOrCancelledAndCancelLeavesTheWindowLocked)
{
    const ReunlockCase& c = GetParam();
    StartShowingMail();
    answers = c.typed;
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    // One question at start plus one per typed answer; for WrongThenRight that is 1 + 2 = 3.
    EXPECT_EQ(asked, 1 + static_cast<int>(c.typed.size()));
    EXPECT_EQ(desktop.messages,
              std::vector<ScriptedDesktop::Shown>(
                  c.wrongTold, ScriptedDesktop::Shown{u"The master password is not correct.",
                                                      std::u16string(kErrorCaption), DesktopPort::Owner::None}));
    if (c.unlocked) {
        ExpectUnlockedAgain();
        EXPECT_FALSE(Frame().LockedNotice()->isVisible());
        return;
    }
    // The window stays, locked, and says so.
    EXPECT_TRUE(Frame().isVisible());
    // After Cancel the window stays locked: it shows the locked notice, holds no key and no
    // accounts, and offers Unlock instead of Lock.
    EXPECT_TRUE(app->Lock()->IsLocked());
    EXPECT_TRUE(Frame().LockedNotice()->isVisible());
    EXPECT_FALSE(app->HoldsStoreKey());
    EXPECT_EQ(Document().Store().GetStoreKey(), nullptr);
    EXPECT_EQ(Document().Accounts().GetCount(), 0);
    EXPECT_TRUE(ItemNames(*Pane().AlphabetTree()).empty());
    EXPECT_FALSE(Frame().Router().Handles(cmd::kLock));
    EXPECT_TRUE(Frame().Router().Handles(cmd::kUnlock));

    // Unlock asks again; the right password brings everything back.
    answers = {"master"};
    // The notice's Unlock button asks again, and "master" restores everything.
    Frame().LockedNotice()->UnlockButton()->click();
    Settle();
    ExpectUnlockedAgain();
    EXPECT_FALSE(app->Lock()->IsLocked());
    EXPECT_FALSE(Frame().LockedNotice()->isVisible());
    EXPECT_FALSE(Frame().Router().Handles(cmd::kUnlock));
}

// Right and WrongThenRight unlock; Cancel and WrongThenCancel leave the window locked, and each
// wrong answer adds one message.
INSTANTIATE_TEST_SUITE_P(Answers, ReunlockTest,
                         testing::Values(ReunlockCase{"Right", {"master"}, true, 0},
                                         ReunlockCase{"WrongThenRight", {"wrong", "master"}, true, 1},
                                         ReunlockCase{"Cancel", {std::nullopt}, false, 0},
                                         ReunlockCase{"WrongThenCancel", {"wrong", std::nullopt}, false, 1}),
                         [](const testing::TestParamInfo<ReunlockCase>& info) { return info.param.name; });

struct LockedCommand
{
    const char* name;
    int id;
    // Whether the command stays available while the window is locked.
    bool offered;
};

class LockedCommandTest : public LockTest, public testing::WithParamInterface<LockedCommand>
{};

TEST_P(LockedCommandTest, ALockedWindowOffersOnlyWhatTouchesNoAccount)
{
    StartShowingMail();
    // Cancel at the unlock question keeps the window locked for the checks.
    answers = {std::nullopt};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    ASSERT_TRUE(app->Lock()->IsLocked());
    EXPECT_EQ(Frame().Router().Handles(GetParam().id), GetParam().offered);
    // The menu items and keys show it without a menu being opened first.
    for (int resource : {128, 129}) {
        // In both menu resources, each action with this command's id must be enabled exactly when
        // the command is offered.
        for (QMenu* menu : Frame().Menus(resource)) {
            for (QAction* action : menu->actions()) {
                if (CommandRouter::IdOf(action) == GetParam().id) {
                    EXPECT_EQ(action->isEnabled(), GetParam().offered) << action->text().toStdString();
                }
            }
        }
    }
    // Commands not offered must be refused, read no account and open no window, so the count stays
    // at 0 and one window remains.
    if (!GetParam().offered) {
        EXPECT_FALSE(Command(GetParam().id));
        Settle();
        EXPECT_EQ(Document().Accounts().GetCount(), 0) << "nothing reads the store while locked";
        EXPECT_EQ(Frame().Children().size(), 1);
    }
}

// Five commands stay on while locked: Unlock, Exit, About, Help and the explorer toggle. Every
// other one listed is off.
INSTANTIATE_TEST_SUITE_P(
    Commands, LockedCommandTest,
    testing::Values(LockedCommand{"Unlock", cmd::kUnlock, true}, LockedCommand{"Exit", cmd::kAppExit, true},
                    LockedCommand{"About", cmd::kAppAbout, true}, LockedCommand{"Help", cmd::kHelpIndex, true},
                    LockedCommand{"AccountExplorer", cmd::kToggleExplorer, true},
                    LockedCommand{"Lock", cmd::kLock, false}, LockedCommand{"New", cmd::kFileNew, false},
                    LockedCommand{"Open", cmd::kFileOpen, false}, LockedCommand{"Import", cmd::kImport, false},
                    LockedCommand{"Export", cmd::kExport, false},
                    LockedCommand{"PrintingFormat", cmd::kPrintingFormat, false},
                    LockedCommand{"Save", cmd::kAccountSave, false}, LockedCommand{"Login", cmd::kAccountLogin, false},
                    LockedCommand{"Find", cmd::kFind, false}, LockedCommand{"CopyPassword", cmd::kCopyPassword, false},
                    LockedCommand{"ChangeMasterPassword", cmd::kChangeMasterPassword, false}),
    [](const testing::TestParamInfo<LockedCommand>& info) { return info.param.name; });

TEST_F(LockTest, APressOnTheLockedPaneReadsNothing)
{
    StartShowingMail();
    answers = {std::nullopt};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    // The pane's surface is disabled, and even a click at (2, 2) must load nothing.
    EXPECT_FALSE(Pane().Surface()->isEnabled());
    QTest::mouseClick(Pane().Surface(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    Settle();
    EXPECT_EQ(Document().Accounts().GetCount(), 0);
    EXPECT_TRUE(ItemNames(*Pane().AlphabetTree()).empty());
}

TEST_F(LockTest, TheLockEndsTheCopiedPasswordsCountdown)
{
    StartShowingMail();
    ASSERT_TRUE(Frame().statusBar()->currentMessage().startsWith("Password copied"));
    answers = {std::nullopt};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    // Locking ends the pending clipboard clear. The status message changes, and the status timeout
    // brings back "Ready".
    EXPECT_FALSE(Frame().Clipboard().IsClearPending());
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Locked; the copied password was cleared.");
    ASSERT_TRUE(QMetaObject::invokeMethod(&Frame().StatusTimeout(), "timeout"));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
}

TEST_F(LockTest, CtrlLLocksRightAfterTheStart)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    // No menu has been opened: the key's state is right from the start.
    for (QAction* action : Frame().Accelerators()) {
        if (CommandRouter::IdOf(action) == cmd::kLock) {
            EXPECT_TRUE(action->isEnabled());
        }
    }
    answers = {"master"};
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(&Frame(), Qt::Key_L, Qt::ControlModifier);
    Settle();
    // One question at start and one after Ctrl+L.
    EXPECT_EQ(asked, 2);
}

TEST_F(LockTest, TheTreesContextMenuLocks)
{
    StartShowingMail();
    const std::unique_ptr<QMenu> menu = Pane().MakeItemMenu();
    std::vector<int> ids;
    for (const QAction* action : menu->actions()) {
        ids.push_back(action->data().toInt());
    }
    // The 0 is the entry with no command id, between Lock and Login.
    EXPECT_EQ(ids, (std::vector<int>{cmd::kCopyUserName, cmd::kCopyPassword, cmd::kCopyUrl, cmd::kCopyTwoFactorCode,
                                     cmd::kLock, 0, cmd::kAccountLogin, cmd::kAccountDelete}));
    // Index 4 is Lock, which must be enabled.
    EXPECT_TRUE(menu->actions().at(4)->isEnabled());
    const QModelIndex item = ItemNamed(*Pane().AlphabetTree(), u"Bank");
    ASSERT_TRUE(item.isValid());
    answers = {"master"};
    // Running Lock from an item of the tree locks the window just as the menu does.
    Pane().RunItemCommand(*Pane().AlphabetTree(), item, cmd::kLock);
    Settle();
    EXPECT_EQ(asked, 2);
    ExpectUnlockedAgain();
}

TEST_F(LockTest, TypedTextIsAskedAboutFirstAndCancelLeavesTheWindowUnlocked)
{
    StartShowingMail();
    // The question count before locking, so the check below proves that no unlock question
    // followed.
    const int unlocksAsked = asked;
    Box(ctl::kUrlBox)->setText("https://typed.example");
    desktop.yesNoCancelAnswers = {DesktopPort::Choice::Cancel};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    ASSERT_EQ(desktop.questions.size(), 1u);
    EXPECT_EQ(desktop.questions[0].text, u"Do you want to save updated account information?");
    // Cancel on the save question stops the lock before it starts, so no unlock is asked and the
    // typed text stays.
    EXPECT_EQ(asked, unlocksAsked);
    EXPECT_FALSE(app->Lock()->IsLocked());
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://typed.example");
}

TEST_F(LockTest, EveryAccountWindowIsEmptiedAndFilledAgain)
{
    StartShowingMail();
    // A second account window, so the lock has to empty and refill both.
    ASSERT_NE(app->OnFileNew(), nullptr);
    Settle();
    ASSERT_EQ(Frame().Children().size(), 2);
    answers = {"master"};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    ExpectLockedView(2);
    ExpectUnlockedAgain();
    // A window made after the lock holds the key too.
    ASSERT_NE(app->OnFileNew(), nullptr);
    Settle();
    EXPECT_NE(Document().Store().GetStoreKey(), nullptr);
}

TEST_F(LockTest, AClipboardChangedSinceTheCopyIsLeftAlone)
{
    StartShowingMail();
    QGuiApplication::clipboard()->setText("copied elsewhere");
    answers = {"master"};
    ASSERT_TRUE(Command(cmd::kLock));
    Settle();
    ASSERT_EQ(locked.size(), 1U);
    // The clipboard no longer holds the copied password, so the lock leaves it alone.
    EXPECT_EQ(locked.front().clipboard, "copied elsewhere");
}

TEST_F(LockTest, AStoreWithoutProtectionHasNoLock)
{
    WriteAccount(Named(u"Mail"));
    // The idle lock is set to one hour, yet with no protection there is nothing to lock.
    configure = [](AppOptions& options) { options.idleLock = 1h; };
    ASSERT_TRUE(Start({}));
    EXPECT_FALSE(Frame().Router().Handles(cmd::kLock));
    EXPECT_FALSE(Command(cmd::kLock));
    ASSERT_TRUE(QMetaObject::invokeMethod(&app->Lock()->Idle().Timer(), "timeout"));
    Settle();
    // Zero questions: an unprotected store asks nothing at start, and the idle timeout asks
    // nothing either.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Mail"}));
}

TEST_F(LockTest, TheIdleTimeWaitsWhileADialogIsOpen)
{
    configure = [](AppOptions& options) { options.idleLock = 1h; };
    StartShowingMail();
    QDialog dialog(&Frame());
    dialog.setModal(true);
    dialog.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    // With a modal dialog open, the timeout must not lock, and the idle wait stays armed.
    ASSERT_TRUE(QMetaObject::invokeMethod(&app->Lock()->Idle().Timer(), "timeout"));
    Settle();
    EXPECT_EQ(asked, 1) << "no lock under an open dialog";
    EXPECT_TRUE(app->Lock()->Idle().IsWaiting()) << "it locks after the next idle time";
    dialog.close();
    Settle();
    answers = {"master"};
    // Once the dialog is closed, the next timeout locks, which makes the second question.
    ASSERT_TRUE(QMetaObject::invokeMethod(&app->Lock()->Idle().Timer(), "timeout"));
    Settle();
    EXPECT_EQ(asked, 2);
}

TEST_F(LockTest, InputStartsTheIdleTimeAgain)
{
    configure = [](AppOptions& options) { options.idleLock = 1h; };
    StartShowingMail();
    IdleWatch& idle = app->Lock()->Idle();
    EXPECT_EQ(idle.Interval(), 1h);
    // The timer is stopped, so only the key press below can start it again.
    idle.Timer().stop();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(Box(ctl::kAccountBox), &press);
    EXPECT_TRUE(idle.IsWaiting());
    // One hour is 3,600,000 ms.
    EXPECT_EQ(idle.Timer().interval(), 3600000);
}

struct IdleSetting
{
    const char* name;
    // nullopt means the setting is never written.
    std::optional<QVariant> stored;
    std::chrono::milliseconds expected;
};

class IdleSettingTest : public LockTest, public testing::WithParamInterface<IdleSetting>
{};

TEST_P(IdleSettingTest, TheIdleMinutesComeFromTheSettings)
{
    const IdleSetting& c = GetParam();
    if (c.stored) {
        // Written under the same organization and application names before the app starts, so the
        // app reads it at start.
        QSettings("Local AppWizard-Generated Applications", "LedgerKeeper")
            .setValue(WindowLock::kIdleMinutesKey, *c.stored);
    }
    StartShowingMail();
    EXPECT_EQ(app->Lock()->Idle().Interval(), c.expected);
    // The idle wait runs exactly when the interval is above zero.
    EXPECT_EQ(app->Lock()->Idle().IsWaiting(), c.expected.count() > 0);
    if (c.expected.count() == 0) {
        // Never: input starts no wait either.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(&Frame(), &press);
        EXPECT_FALSE(app->Lock()->Idle().IsWaiting());
    }
}

// No setting gives 10 min, 3 gives 3 min, and 0 means never. Both -5 and the non-number "soon"
// fall back to 10 min.
INSTANTIATE_TEST_SUITE_P(Settings, IdleSettingTest,
                         testing::Values(IdleSetting{"NoneIsTenMinutes", std::nullopt, 10min},
                                         IdleSetting{"ThreeMinutes", QVariant(3), 3min},
                                         IdleSetting{"ZeroIsNever", QVariant(0), 0min},
                                         IdleSetting{"BelowZeroIsTenMinutes", QVariant(-5), 10min},
                                         IdleSetting{"NotANumberIsTenMinutes", QVariant("soon"), 10min}),
                         [](const testing::TestParamInfo<IdleSetting>& info) { return info.param.name; });

} // namespace
} // namespace lk::test
