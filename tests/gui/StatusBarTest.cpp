/*
 * Checks the main window's status bar against a started app. It covers the three lock-key
 * indicators, fed by a lock-key reader the test swaps in, and the prompt each pane toolbar button
 * shows while the pointer is over it. It checks that a passing message gives way to "Ready",
 * either when its timeout fires or when the clipboard no longer holds what was copied. It also
 * checks that a message too long for the bar is elided before the indicators and shown whole as
 * the tooltip.
 */
#include "AppFixture.h"
#include "gui/shell/MenuResources.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"
#include "gui/toolkit/ElidedStatusBar.h"
#include "gui/toolkit/ToolPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

namespace lk::test {
namespace {

class StatusBarTest : public AppFixture
{
protected:
    // Reads the indicators in the fixed order CAP, NUM, SCRL; a pane that is missing fails the
    // check and counts as unlit, so the vector always has three entries.
    std::vector<bool> Indicators()
    {
        std::vector<bool> lit;
        for (const char* name : {"IndicatorCAP", "IndicatorNUM", "IndicatorSCRL"}) {
            auto* pane = Frame().statusBar()->findChild<QLabel*>(name);
            EXPECT_NE(pane, nullptr) << name;
            lit.push_back(pane != nullptr && pane->isEnabled());
        }
        return lit;
    }
};

TEST_F(StatusBarTest, TheIndicatorsShowTheLockKeys)
{
    StartApp();
    // The reader lambda captures `keys` by reference, so reassigning `keys` later changes what the
    // frame reads without installing a new reader.
    std::optional<LockKeyState> keys = LockKeyState{true, false, false};
    Frame().SetLockKeyReader([&keys] { return keys; });
    EXPECT_EQ(Indicators(), (std::vector<bool>{true, false, false}));
    keys = LockKeyState{false, true, true};
    // The frame reads the keys again only when UpdateIndicators is called, so each change to
    // `keys` needs this call before the check.
    Frame().UpdateIndicators();
    EXPECT_EQ(Indicators(), (std::vector<bool>{false, true, true}));
    // Keys that can't be read leave the indicators dimmed.
    keys.reset();
    Frame().UpdateIndicators();
    // An empty optional turns all three off, not just the ones that were lit.
    EXPECT_EQ(Indicators(), (std::vector<bool>{false, false, false}));
}

TEST_F(StatusBarTest, HoveringAPaneButtonShowsItsPromptThenReady)
{
    StartApp();
    const std::pair<int, const char*> prompts[] = {{cmd::kAccountNew, "Create new account"},
                                                   {cmd::kAccountDelete, "Delete an account"},
                                                   {cmd::kAccountSave, "Save an account"},
                                                   {cmd::kAccountLogin, "Login an account"}};
    for (ToolPage* page : {Pane().FrequencyPage(), Pane().AlphabetPage()}) {
        QToolBar* bar = page->ToolBar();
        ASSERT_EQ(bar->actions().size(), 4);
        // Looks up each button by its command id rather than its position, so the order of the
        // four toolbar actions does not matter; the last match wins.
        for (const auto& [id, prompt] : prompts) {
            QAction* action = nullptr;
            for (QAction* candidate : bar->actions()) {
                if (CommandRouter::IdOf(candidate) == id) {
                    action = candidate;
                }
            }
            ASSERT_NE(action, nullptr);
            QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->statusTip(), prompt);
            // What the toolkit sends as the pointer enters and leaves the button.
            QStatusTipEvent enter(button->statusTip());
            QApplication::sendEvent(button, &enter);
            EXPECT_EQ(Frame().statusBar()->currentMessage(), prompt);
            // An empty status tip is what clears the prompt; the bar then falls back to "Ready",
            // not to an empty line.
            QStatusTipEvent leave{QString()};
            QApplication::sendEvent(button, &leave);
            EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
        }
    }
}

TEST_F(StatusBarTest, APassingMessageGivesWayToReady)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    ASSERT_TRUE(Command(cmd::kCopyUrl));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "URL copied.");
    // The copy message is timed: the timer must be running while the message is up.
    EXPECT_TRUE(Frame().StatusTimeout().isActive());
    // A new form does not make the copy untrue; the few seconds end it.
    ASSERT_TRUE(Command(cmd::kAccountNew));
    // Fires the timer's timeout signal at once instead of waiting out its interval, so the test
    // shows what the timeout does and not how long it lasts.
    ASSERT_TRUE(QMetaObject::invokeMethod(&Frame().StatusTimeout(), "timeout"));
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
}

TEST_F(StatusBarTest, TheCountdownEndsAtOnceWhenSomethingElseIsCopied)
{
    WriteAccount(Named(u"Mail"));
    StartApp();
    SelectInTab(1, u"Mail");
    ASSERT_TRUE(Command(cmd::kCopyPassword));
    EXPECT_TRUE(Frame().statusBar()->currentMessage().startsWith("Password copied"));
    QGuiApplication::clipboard()->setText("something else");
    // Tick is where the frame notices the clipboard no longer holds the password; the message and
    // its timer both end there, before any timeout.
    Frame().Clipboard().Tick();
    EXPECT_EQ(Frame().statusBar()->currentMessage(), "Ready");
    EXPECT_FALSE(Frame().StatusTimeout().isActive());
}

TEST_F(StatusBarTest, ALongMessageEndsBeforeTheIndicatorsAndShowsWholeAsTheTooltip)
{
    StartApp();
    const QString text = QString("The account \u201CMail\u201D was changed on disk; your edits are kept, and the "
                                 "other boxes show it as it is now. ")
                             .repeated(3);
    Frame().ShowStatus(text);
    Settle();
    auto* bar = dynamic_cast<ElidedStatusBar*>(Frame().statusBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->currentMessage(), text);
    EXPECT_EQ(bar->toolTip(), text);
    const QString drawn = bar->DrawnMessage();
    // 0x2026 is the horizontal ellipsis character.
    EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
    const auto* cap = bar->findChild<QLabel*>("IndicatorCAP");
    ASSERT_NE(cap, nullptr);
    // The drawn, elided text must end left of the CAP indicator's x position, so the message never
    // runs under the indicators.
    EXPECT_LT(bar->fontMetrics().horizontalAdvance(drawn), cap->x());
}

} // namespace
} // namespace lk::test
