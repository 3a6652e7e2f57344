// The window's side of the browser: the browser's host asks the unlocked
// window over its local socket, and gets only what the request asks, for a
// page of the account's own site; a locked window answers "locked".
#include "gui/shell/BrowserBridge.h"

#include "ProtectedAppFixture.h"
#include "core/browser/WindowSocket.h"
#include "gui/toolkit/CommandIds.h"

#include <QTest>
#include <future>

namespace lk::test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class BrowserBridgeTest : public ProtectedAppFixture
{
protected:
    // Asks as the browser's host does, from another thread, while this one
    // runs the window's events. Nothing when the window did not answer.
    std::optional<json> AskWindow(const json& request)
    {
        auto answer = std::async(std::launch::async, [this, request]() -> std::optional<json> {
            std::optional<WindowConnection> window = WindowConnection::Connect(folders.data);
            return window ? window->Ask(request, 10s) : std::nullopt;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.wait_for(0s) == std::future_status::ready; }, 20000));
        return answer.get();
    }
};

TEST_F(BrowserBridgeTest, TheUnlockedWindowAnswersOnlyForTheAccountsSite)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    ASSERT_NE(app->Bridge(), nullptr);
    ASSERT_TRUE(app->Bridge()->IsListening());

    const std::optional<json> status = AskWindow({{"type", "status"}});
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["state"], "ready");

    const std::optional<json> match = AskWindow({{"type", "match"}, {"url", "https://example.com/login"}});
    ASSERT_TRUE(match);
    ASSERT_EQ((*match)["accounts"].size(), 2U);
    EXPECT_FALSE((*match)["accounts"][0].contains("password"));

    const std::optional<json> best = AskWindow({{"type", "best"}, {"url", "https://example.com/"}});
    ASSERT_TRUE(best);
    EXPECT_EQ((*best)["fill"]["password"], "secret");

    const std::optional<json> elsewhere = AskWindow({{"type", "best"}, {"url", "https://evil.test/?LedgerAt=Bank"}});
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ((*elsewhere)["fill"], nullptr);
}

TEST_F(BrowserBridgeTest, TheLockedWindowAnswersLocked)
{
    ProtectTheStore();
    std::optional<json> whileLocked;
    ASSERT_TRUE(Start({"master"}));
    whileAsked = [&] { whileLocked = AskWindow({{"type", "best"}, {"url", "https://example.com/"}}); };
    answers = {"master"};

    ASSERT_TRUE(Command(cmd::kLock));

    ASSERT_TRUE(whileLocked);
    EXPECT_EQ((*whileLocked)["state"], "locked");
    EXPECT_EQ((*whileLocked)["fill"], nullptr);
    const std::optional<json> unlocked = AskWindow({{"type", "best"}, {"url", "https://example.com/"}});
    ASSERT_TRUE(unlocked);
    EXPECT_EQ((*unlocked)["state"], "ready");
}

TEST_F(BrowserBridgeTest, ASecondWindowOfTheStoreLeavesTheSocketToTheFirst)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    BrowserBridge second(folders.data, BrowserBridge::Window{[] { return true; }, [] { return nullptr; }, [] {}});

    EXPECT_FALSE(second.IsListening());
    const std::optional<json> status = AskWindow({{"type", "status"}});
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["state"], "ready");
}

} // namespace
} // namespace lk::test
