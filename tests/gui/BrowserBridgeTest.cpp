// The window's side of the browser: the browser's host asks the unlocked
// window over its local socket, and gets only what the request asks, for a
// page of the account's own site, once the user allowed the fill; a locked
// window answers "locked".
#include "gui/shell/BrowserBridge.h"

#include "ProtectedAppFixture.h"
#include "core/browser/WindowSocket.h"
#include "gui/shell/BrowserSitesDialog.h"
#include "gui/toolkit/CommandIds.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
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
        // Each ask opens its own connection to the data folder's socket. It yields nothing when no
        // window is listening, and waits up to 10 seconds for the answer.
        auto answer = std::async(std::launch::async, [this, request]() -> std::optional<json> {
            std::optional<WindowConnection> window = WindowConnection::Connect(folders.data);
            return window ? window->Ask(request, 10s) : std::nullopt;
        });
        // The window answers on this thread, so qWaitFor must keep its events running for up to 20
        // seconds while the worker waits; a blocking get would never receive an answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.wait_for(0s) == std::future_status::ready; }, 20000));
        return answer.get();
    }

    // The key of the account named `name` as "match" lists it for the site.
    std::string KeyOf(std::string_view name)
    {
        const std::optional<json> match = AskWindow({{"type", "match"}, {"url", kSite}});
        EXPECT_TRUE(match);
        // With no answer, the loop runs over an empty array, the failure is reported and an empty
        // key is returned.
        for (const json& account : match ? (*match)["accounts"] : json::array()) {
            if (account["name"] == name) {
                return account["key"];
            }
        }
        ADD_FAILURE() << "no account " << name;
        return {};
    }

    // A fill of the account asked for by the browser; the password, or nothing.
    std::optional<std::string> Fill(const std::string& key)
    {
        const std::optional<json> answer = AskWindow({{"type", "fill"}, {"url", fillPage}, {"key", key}});
        // A denied, closed or refused fill answers with a null "fill", which yields nothing here.
        if (!answer || !(*answer)["fill"].is_object()) {
            return std::nullopt;
        }
        return (*answer)["fill"]["password"].get<std::string>();
    }

    static constexpr std::string_view kSite = "https://example.com/login";
    // The page that Fill asks for.
    std::string fillPage{kSite};
    // Indices of the three-way question's buttons; a test queues them in desktop.choices, one per
    // question it expects.
    static constexpr std::size_t kAllowOnce = 0;
    static constexpr std::size_t kAlways = 1;
    static constexpr std::size_t kDeny = 2;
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
    // The match list names accounts but carries no password.
    EXPECT_FALSE((*match)["accounts"][0].contains("password"));

    desktop.choices = {kAllowOnce};
    const std::optional<json> best = AskWindow({{"type", "best"}, {"url", "https://example.com/"}});
    ASSERT_TRUE(best);
    EXPECT_EQ((*best)["fill"]["password"], "secret");

    // Naming the account in the query string of another host gets no fill.
    const std::optional<json> elsewhere = AskWindow({{"type", "best"}, {"url", "https://evil.test/?LedgerAt=Bank"}});
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ((*elsewhere)["fill"], nullptr);
}

TEST_F(BrowserBridgeTest, TheLockedWindowAnswersLocked)
{
    ProtectTheStore();
    std::optional<json> whileLocked;
    ASSERT_TRUE(Start({"master"}));
    // whileAsked runs while the lock's prompt is open, before the queued answer unlocks, so this
    // request meets a locked window.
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
    // A second bridge on the same data folder cannot take the socket, and the first window keeps
    // answering.
    BrowserBridge second(
        folders.data,
        BrowserBridge::Window{.isLocked = [] { return true; }, .accounts = [] { return nullptr; }, .show = [] {}});

    EXPECT_FALSE(second.IsListening());
    const std::optional<json> status = AskWindow({{"type", "status"}});
    ASSERT_TRUE(status);
    EXPECT_EQ((*status)["state"], "ready");
}

TEST_F(BrowserBridgeTest, EveryFillAsksUnlessTheSiteIsRememberedAndSaysWhatWasFilled)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    const std::string bank = KeyOf("Bank");

    // One allow-once choice is queued for each of the two questions.
    desktop.choices = {kAllowOnce, kAllowOnce};
    EXPECT_EQ(Fill(bank), "secret");
    EXPECT_EQ(Fill(bank), "secret");
    ASSERT_EQ(desktop.threeWayQuestions.size(), 2U) << "Allow once asks again next time";
    EXPECT_EQ(desktop.threeWayQuestions[0].text, u"Fill Bank into https://example.com?");
    EXPECT_EQ(desktop.statuses.back(), u"Filled Bank into https://example.com");

    // Deny gives the refusal reason. The nullopt choice stands for closing the question box, which
    // fills nothing.
    desktop.choices = {kDeny, std::nullopt};
    const std::optional<json> denied = AskWindow({{"type", "fill"}, {"url", kSite}, {"key", bank}});
    ASSERT_TRUE(denied);
    EXPECT_EQ((*denied)["fill"], nullptr);
    EXPECT_EQ((*denied)["reason"], "The fill was denied in LedgerKeeper.");
    EXPECT_EQ(Fill(bank), std::nullopt) << "closing the box fills nothing";

    desktop.choices = {kAlways};
    EXPECT_EQ(Fill(bank), "secret");
    EXPECT_EQ(Fill(bank), "secret");
    EXPECT_EQ(Fill(KeyOf("Mail")), std::nullopt) << "another account of the site still asks";
    // Count: 2 allow-once, then deny and close make 4. The first Always fill for Bank makes 5, the
    // second Bank fill asks nothing, and Mail asks once with no choice queued, making 6.
    EXPECT_EQ(desktop.threeWayQuestions.size(), 6U) << "Always does not ask for that account and site again";
}

TEST_F(BrowserBridgeTest, AShortcutsFillAndALoginsLaunchAskToo)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    const std::string bank = KeyOf("Bank");

    // No choice is queued, so both the shortcut's best fill and the launch fill ask and then fill
    // nothing.
    const std::optional<json> best = AskWindow({{"type", "best"}, {"url", kSite}});
    const std::optional<json> launch = AskWindow({{"type", "fill"}, {"url", kSite}, {"key", bank}, {"launch", true}});

    ASSERT_TRUE(best && launch);
    EXPECT_EQ((*best)["fill"], nullptr);
    EXPECT_EQ((*launch)["fill"], nullptr);
    EXPECT_EQ(desktop.threeWayQuestions.size(), 2U);
}

TEST_F(BrowserBridgeTest, ASiteRemovedUnderBrowserSitesAsksAgain)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    const std::string bank = KeyOf("Bank");
    desktop.choices = {kAlways};
    ASSERT_EQ(Fill(bank), "secret");

    // Command blocks in the modal dialog; the zero-delay timer runs inside the dialog's loop,
    // clears the remembered site and closes the dialog.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<BrowserSitesDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->List()->topLevelItemCount(), 1);
        EXPECT_EQ(dialog->List()->topLevelItem(0)->text(0), "Bank");
        EXPECT_EQ(dialog->List()->topLevelItem(0)->text(1), "https://example.com");
        dialog->List()->setCurrentItem(dialog->List()->topLevelItem(0));
        dialog->RemoveButton()->click();
        EXPECT_EQ(dialog->List()->topLevelItemCount(), 0);
        dialog->reject();
    });
    ASSERT_TRUE(Command(cmd::kBrowserSites));

    // After the removal the fill asks again, and with no choice queued it fills nothing: 2
    // questions in all.
    EXPECT_EQ(Fill(bank), std::nullopt);
    EXPECT_EQ(desktop.threeWayQuestions.size(), 2U);
}

TEST_F(BrowserBridgeTest, ManyDifferentSitesInAMinuteAreRefused)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    std::optional<json> answer;
    // The loop asks for kDistinctOrigins + 1 different origins, so the last one is over the limit.
    for (std::size_t i = 0; i <= MatchRateLimit::kDistinctOrigins; ++i) {
        answer = AskWindow({{"type", "match"}, {"url", "https://site" + std::to_string(i) + ".example/"}});
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["error"], MatchRateLimit::kRefusal);
}

// ---- Logins sent from the browser into the protected store

TEST_F(BrowserBridgeTest, ANewLoginIsSavedOnlyOnTheUsersSaveAndNeverShowsItsPassword)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    const json login = {{"url", "https://www.shop.test/join"}, {"user", "carol"}, {"password", "n3w-Pa55"}};
    json offer = login;
    offer["type"] = "login-offer";
    const std::optional<json> offered = AskWindow(offer);
    ASSERT_TRUE(offered);
    EXPECT_EQ((*offered)["offer"], "save");
    EXPECT_EQ((*offered)["name"], "shop.test");

    json save = login;
    save["type"] = "save-login";
    // In this question index 1 is Don't Save, and no account is added.
    desktop.choices = {std::size_t{1}}; // Don't Save
    const std::optional<json> declined = AskWindow(save);
    ASSERT_TRUE(declined);
    EXPECT_EQ((*declined)["saved"], false);
    ASSERT_EQ(desktop.threeWayQuestions.size(), 1U);
    EXPECT_EQ(desktop.threeWayQuestions[0].text,
              u"Save this login from the browser as a new account?\n\nAccount: shop.test\nURL: "
              u"https://www.shop.test\nUser name: carol\nPassword: (hidden)");
    // The declined login left no account for the shop's site.
    EXPECT_EQ((*AskWindow({{"type", "match"}, {"url", "https://www.shop.test/"}}))["accounts"].size(), 0U);

    desktop.choices = {std::size_t{0}}; // Save
    const std::optional<json> saved = AskWindow(save);
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["saved"], true);
    const std::optional<json> match = AskWindow({{"type", "match"}, {"url", "https://www.shop.test/"}});
    ASSERT_TRUE(match);
    ASSERT_EQ((*match)["accounts"].size(), 1U);
    EXPECT_EQ((*match)["accounts"][0]["user"], "carol");
    // The saved login lands in the protected store, so it is not marked unprotected.
    EXPECT_FALSE((*match)["accounts"][0].contains("notProtected"));
    fillPage = "https://www.shop.test/";
    desktop.choices = {kAllowOnce};
    EXPECT_EQ(Fill((*match)["accounts"][0]["key"]), "n3w-Pa55");
}

TEST_F(BrowserBridgeTest, AChangedPasswordIsOfferedWithoutTellingWhetherItChanged)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    const std::string bank = KeyOf("Bank");
    const auto offerFor = [&](std::string_view password) {
        const std::optional<json> answer = AskWindow(
            {{"type", "login-offer"}, {"url", "https://example.com/"}, {"user", "user"}, {"password", password}});
        // A missing answer gives a string, which cannot be confused with a null "no offer".
        return answer ? (*answer)["offer"] : json("no answer");
    };
    // The stored password is not compared for a site that gets it only on a question.
    EXPECT_EQ(offerFor("secret"), "update");
    EXPECT_EQ(offerFor("changed"), "update");
    desktop.choices = {kAlways};
    EXPECT_EQ(Fill(bank), "secret");
    // After Always, the stored password is compared: the same one gets no offer, a different one
    // still gets "update".
    EXPECT_EQ(offerFor("secret"), nullptr);
    EXPECT_EQ(offerFor("changed"), "update");

    desktop.choices = {std::size_t{0}}; // Update
    const std::optional<json> updated = AskWindow({{"type", "update-password"},
                                                   {"url", "https://example.com/"},
                                                   {"key", bank},
                                                   {"user", "user"},
                                                   {"password", "changed"}});
    ASSERT_TRUE(updated);
    EXPECT_EQ((*updated)["saved"], true);
    EXPECT_EQ(desktop.threeWayQuestions.back().text,
              u"Update the password of Bank from the browser?\n\nURL: https://example.com\nUser name: "
              u"user\nPassword: (the new one, hidden)");
    // The update replaced the stored password, and the site remembered by Always fills it without
    // a question.
    EXPECT_EQ(Fill(bank), "changed");
}

TEST_F(BrowserBridgeTest, TheLockedWindowSavesNothing)
{
    ProtectTheStore();
    std::optional<json> whileLocked;
    ASSERT_TRUE(Start({"master"}));
    whileAsked = [&] {
        whileLocked = AskWindow(
            {{"type", "save-login"}, {"url", "https://shop.test/"}, {"user", "carol"}, {"password", "n3w-Pa55"}});
    };
    answers = {"master"};

    ASSERT_TRUE(Command(cmd::kLock));

    ASSERT_TRUE(whileLocked);
    EXPECT_EQ((*whileLocked)["state"], "locked");
    // A locked window answers "locked" without asking the user anything.
    EXPECT_TRUE(desktop.threeWayQuestions.empty());
}

} // namespace
} // namespace lk::test
