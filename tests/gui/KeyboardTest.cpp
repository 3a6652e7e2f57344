/*
 * Checks keyboard behaviour of the main window, with three saved accounts A, B and C. It covers
 * arrow, Home and End keys in the Alphabet tree after several ways of clearing the selection, F6
 * and Shift+F6 moving focus between tree and form, and Ctrl+F4 against Ctrl+W on the account
 * window. It also checks that closing the last account window leaves no tree item selected.
 * KeyboardTest starts the app with the frame active so key clicks reach it, and reads the shown
 * account as a name. ArrowKeysTest takes each clearing as a parameter whose lambda casts the
 * fixture down to reach its public helpers.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>
#include <functional>

namespace lk::test {
namespace {

class KeyboardTest : public AppFixture
{
protected:
    // The accounts are written before StartApp so they are listed from the start, and the frame
    // must be active before any QTest key click is sent to its widgets.
    void StartWithThreeAccounts()
    {
        for (const char16_t* name : {u"A", u"B", u"C"}) {
            WriteAccount(Named(name));
        }
        StartApp();
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }

    // No shown account maps to "(blank)", which the arrow test expects after Home selects the
    // tree's root.
    std::u16string Shown()
    {
        AccountRecord* shown = Form().ShownAccount();
        return shown == nullptr ? std::u16string(u"(blank)") : std::u16string(shown->AccountName.view());
    }

    // Every key goes through here, so each expectation that follows comes after Settle.
    void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(widget, key, modifiers);
        Settle();
    }
};

// A way the trees' selection is cleared, then keys pressed in the Alphabet tree.
struct ClearedSelection
{
    // Becomes the test name's suffix through the generator passed to INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Takes the base fixture, so each lambda casts to ArrowKeysTest to reach its helpers.
    std::function<void(KeyboardTest&)> clear;
};

// The public wrappers are there because the parameter lambdas sit outside the class and cannot
// call the fixture's protected members.
class ArrowKeysTest : public KeyboardTest, public testing::WithParamInterface<ClearedSelection>
{
public:
    // Tab 1 holds the Alphabet tree, whose root item is named "Account List".
    void SelectRoot() { SelectInTab(1, u"Account List"); }
    void Open(std::u16string_view name) { SelectInTab(1, name); }
    void PressPane() { Pane().OnLButtonDown(); }
    void Run(int id) { Command(id); }
    // Queues two yes/no answers, both the same, for the questions Save or Delete may ask.
    void Answer(bool yes) { desktop.answers.assign(2, yes); }
};

TEST_P(ArrowKeysTest, MoveFromTheRootAfterAClearedSelection)
{
    StartWithThreeAccounts();
    // Each clearing must leave the Alphabet tree with no selected item, which the assertion below
    // demands before any key is pressed.
    GetParam().clear(*this);
    CAccountTree* tree = Pane().AlphabetTree();
    Pane().Tabs()->setCurrentIndex(1);
    tree->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(tree->SelectedItem().isValid());

    // Traced from no selection: Down gives the first account A, Down gives B, End gives the last,
    // C, Up goes back to B, Home goes to the root, which shows no account, and Down gives A again.
    const std::pair<Qt::Key, std::u16string> steps[] = {{Qt::Key_Down, u"A"},       {Qt::Key_Down, u"B"},
                                                        {Qt::Key_End, u"C"},        {Qt::Key_Up, u"B"},
                                                        {Qt::Key_Home, u"(blank)"}, {Qt::Key_Down, u"A"}};
    for (const auto& [key, expected] : steps) {
        Key(tree, key);
        // The key's name is streamed so a failure tells which step went wrong.
        EXPECT_EQ(Shown(), expected) << QTest::toString(key);
    }
}

// Six clearings: none at all, choosing the root, a press on the pane, New after opening B, Save
// answered yes, and Delete answered no.
INSTANTIATE_TEST_SUITE_P(
    Clearings, ArrowKeysTest,
    testing::Values(ClearedSelection{"AtStart", [](KeyboardTest&) {}},
                    ClearedSelection{"TheRootChosen",
                                     [](KeyboardTest& t) { static_cast<ArrowKeysTest&>(t).SelectRoot(); }},
                    ClearedSelection{"AReload", [](KeyboardTest& t) { static_cast<ArrowKeysTest&>(t).PressPane(); }},
                    ClearedSelection{"New",
                                     [](KeyboardTest& t) {
                                         auto& test = static_cast<ArrowKeysTest&>(t);
                                         test.Open(u"B");
                                         test.Run(cmd::kAccountNew);
                                     }},
                    ClearedSelection{"Save",
                                     [](KeyboardTest& t) {
                                         auto& test = static_cast<ArrowKeysTest&>(t);
                                         test.Open(u"B");
                                         test.Answer(true);
                                         test.Run(cmd::kAccountSave);
                                     }},
                    ClearedSelection{"DeleteAnsweredNo",
                                     [](KeyboardTest& t) {
                                         auto& test = static_cast<ArrowKeysTest&>(t);
                                         test.Open(u"B");
                                         test.Answer(false);
                                         test.Run(cmd::kAccountDelete);
                                     }}),
    [](const testing::TestParamInfo<ClearedSelection>& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, AtStartTheFocusIsInTheAccountBox)
{
    StartWithThreeAccounts();
    EXPECT_EQ(Frame().focusWidget(), Box(ctl::kAccountBox));
}

TEST_F(KeyboardTest, F6AndShiftF6MoveBetweenTheTreeAndTheForm)
{
    StartWithThreeAccounts();
    Pane().Tabs()->setCurrentIndex(1);
    // Tab 1 is current, so F6 from the account box is expected to land on the Alphabet tree.
    Key(Box(ctl::kAccountBox), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), Pane().AlphabetTree());
    Key(Pane().AlphabetTree(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), Box(ctl::kAccountBox));

    // Back into the form, the box that had the focus gets it again.
    Box(ctl::kUrlBox)->setFocus(Qt::OtherFocusReason);
    // Shift+F6 from the URL box reaches the tree too, and going back must restore the URL box
    // rather than the account box.
    Key(Box(ctl::kUrlBox), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Pane().AlphabetTree());
    Key(Pane().AlphabetTree(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Box(ctl::kUrlBox));

    // With no account window, the tree keeps it.
    CloseAllAccountWindows();
    // Tab 0 holds the Frequency tree. The key goes to the Alphabet tree, yet focus is expected on
    // the tree of the shown tab, since no form is open to take it.
    Pane().Tabs()->setCurrentIndex(0);
    Key(Pane().AlphabetTree(), Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), Pane().FrequencyTree());
}

TEST_F(KeyboardTest, CtrlF4ClosesTheAccountWindowAndCtrlWDoesNot)
{
    StartWithThreeAccounts();
    // The account window's tab must have no system menu.
    EXPECT_EQ(ActiveChild()->systemMenu(), nullptr) << "no context menu on the tab";
    // Ctrl+W is pressed first and must leave the window open, so the Ctrl+F4 that follows is the
    // key that closes it.
    Key(Box(ctl::kAccountBox), Qt::Key_W, Qt::ControlModifier);
    ASSERT_NE(ActiveChild(), nullptr);
    Key(Box(ctl::kAccountBox), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(ActiveChild(), nullptr);
    // Checks the MDI area as well as the active child, so no hidden subwindow is left behind.
    EXPECT_TRUE(Frame().MdiArea()->subWindowList().isEmpty());
}

TEST_F(KeyboardTest, AfterTheLastAccountWindowClosesNoItemStaysHighlighted)
{
    StartWithThreeAccounts();
    SelectInTab(1, u"B");
    ASSERT_TRUE(Pane().AlphabetTree()->SelectedItem().isValid());
    // Closing the window must clear the selection in both trees, not only in the one that was
    // used.
    CloseAllAccountWindows();
    EXPECT_FALSE(Pane().AlphabetTree()->SelectedItem().isValid());
    EXPECT_FALSE(Pane().FrequencyTree()->SelectedItem().isValid());
}

} // namespace
} // namespace lk::test
