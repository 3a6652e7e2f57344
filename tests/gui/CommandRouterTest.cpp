/*
 * Tests CommandRouter, which offers a command id to an ordered chain of CommandTargets until one
 * accepts it, and which keeps bound QActions enabled only while some target handles their id. The
 * chain comes from a callback that is called each time a command is routed or checked, so it
 * reflects the targets of that moment. RouteFrom and HandlesFrom put a given target ahead of that
 * chain. Recording targets write every offer into a shared log, so each test can check both the
 * order of offers and where routing stopped.
 */
#include "gui/toolkit/CommandRouter.h"

#include "gui/toolkit/CommandIds.h"

#include <QAction>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lk {
namespace {

// A target that records the commands offered to it and handles only its own.
class Target final : public CommandTarget
{
public:
    Target(std::string name, std::vector<int> handles, std::vector<std::string>& log)
        : m_name(std::move(name)), m_handles(std::move(handles)), m_log(log)
    {}

    // Logs the offer before deciding, so a target that declines still shows in the log. The result
    // is just Handles, so asking and running always agree.
    bool OnCommand(int id) override
    {
        m_log.push_back(m_name + ":" + std::to_string(id));
        return Handles(id);
    }

    bool Handles(int id) const override { return std::find(m_handles.begin(), m_handles.end(), id) != m_handles.end(); }

private:
    std::string m_name;

public:
    // Public so that a test can change what a target handles after it is built and check how the
    // router's action states follow.
    std::vector<int> m_handles;

private:
    // A reference to the fixture's log. The fixture declares log before the targets, so it exists
    // when they are built.
    std::vector<std::string>& m_log;
};

class CommandRouterTest : public testing::Test
{
protected:
    std::vector<std::string> log;
    Target form{"form", {cmd::kAccountSave}, log};
    Target document{"document", {cmd::kImport}, log};
    Target window{"window", {}, log};
    Target frame{"frame", {cmd::kToggleExplorer}, log};
    Target application{"app", {cmd::kFileNew}, log};
    Target pane{"pane", {cmd::kAccountNew}, log};
    CommandRouter router;

    void SetUp() override
    {
        // The callback returns the same five targets each time. The pane is left out, so it is
        // reached only through RouteFrom and HandlesFrom.
        router.SetChain([this] {
            return std::vector<CommandTarget*>{&form, &document, &window, &frame, &application};
        });
    }
};

TEST_F(CommandRouterTest, OffersTheCommandInOrderUntilOneHandlesIt)
{
    // The application is last in the chain, so kFileNew is offered to all five targets in turn.
    EXPECT_TRUE(router.Route(cmd::kFileNew));
    EXPECT_EQ(log,
              (std::vector<std::string>{"form:57600", "document:57600", "window:57600", "frame:57600", "app:57600"}));
    log.clear();
    EXPECT_TRUE(router.Route(cmd::kImport));
    // Routing stops at the first target that accepts: document handles kImport, so window, frame
    // and app are never offered it.
    EXPECT_EQ(log, (std::vector<std::string>{"form:32809", "document:32809"}));
}

TEST_F(CommandRouterTest, ACommandNobodyHandlesIsReportedAsSuch)
{
    EXPECT_FALSE(router.Route(cmd::kNextPane));
    // When no target accepts, every target in the chain was still offered the command once.
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(CommandRouterTest, ThePaneIsAskedFirstThenTheUsualChain)
{
    EXPECT_TRUE(router.RouteFrom(pane, cmd::kAccountNew));
    EXPECT_EQ(log, (std::vector<std::string>{"pane:1031"}));
    log.clear();
    EXPECT_TRUE(router.RouteFrom(pane, cmd::kAccountSave));
    // The pane declines kAccountSave, so the command goes on to the chain, where form, the first
    // target, takes it.
    EXPECT_EQ(log, (std::vector<std::string>{"pane:1028", "form:1028"}));
}

TEST_F(CommandRouterTest, ABoundActionCarriesItsIdAndRoutesWhenTriggered)
{
    QAction action;
    router.Bind(&action, cmd::kToggleExplorer);
    EXPECT_EQ(CommandRouter::IdOf(&action), cmd::kToggleExplorer);
    action.trigger();
    EXPECT_EQ(log.back(), "frame:32791");
}

TEST_F(CommandRouterTest, ACommandIsHandledWhenAnyTargetOfTheMomentHandlesIt)
{
    EXPECT_TRUE(router.Handles(cmd::kFileNew));
    EXPECT_TRUE(router.Handles(cmd::kAccountSave));
    EXPECT_FALSE(router.Handles(cmd::kNextPane));
    // False because the pane, the only target that handles kAccountNew, is outside the chain.
    EXPECT_FALSE(router.Handles(cmd::kAccountNew));
    EXPECT_TRUE(router.HandlesFrom(pane, cmd::kAccountNew));
    // Asking runs nothing.
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandRouterTest, ABoundActionIsDisabledWhileNothingHandlesItsCommand)
{
    QAction exportAction;
    QAction newAccount;
    router.Bind(&exportAction, cmd::kExport);
    // Tracks the action with the pane asked first. It is enabled because form, in the chain,
    // handles kAccountSave.
    router.Track(&newAccount, pane, cmd::kAccountSave);
    EXPECT_FALSE(exportAction.isEnabled());
    EXPECT_TRUE(newAccount.isEnabled());

    document.m_handles.push_back(cmd::kExport);
    form.m_handles.clear();
    // Changing a target's list alone changes no action state; UpdateActions recomputes it. After
    // the change nobody handles kAccountSave, so newAccount turns off.
    router.UpdateActions();
    EXPECT_TRUE(exportAction.isEnabled());
    EXPECT_FALSE(newAccount.isEnabled());
}

TEST_F(CommandRouterTest, ATargetChangeShowsAfterTheNextCommand)
{
    QAction exportAction;
    router.Bind(&exportAction, cmd::kExport);
    ASSERT_FALSE(exportAction.isEnabled());
    document.m_handles.push_back(cmd::kExport);
    // Routing any command refreshes the states of all bound actions, so Export turns on without an
    // explicit UpdateActions.
    router.Route(cmd::kFileNew);
    EXPECT_TRUE(exportAction.isEnabled());
}

TEST_F(CommandRouterTest, AnActionDestroyedBeforeTheRouterIsLeftAlone)
{
    auto action = std::make_unique<QAction>();
    router.Bind(action.get(), cmd::kToggleExplorer);
    action.reset();
    router.UpdateActions();
    // Passes as long as UpdateActions does not touch the destroyed action.
    SUCCEED();
}

} // namespace
} // namespace lk
