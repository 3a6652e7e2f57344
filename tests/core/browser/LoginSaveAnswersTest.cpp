/*
 * Checks how the browser host answers login-offer, save-login and update-password requests and a
 * generate request, and how a page address becomes the account a saved login would create.
 * SiteAccountTest calls SiteAccountForPage directly. LoginSaveTest builds a store on disk in a
 * temporary folder with two accounts, Bank and Mail, and sends requests through
 * AnswerLoginSaveRequest. It then reads the store back with a fresh CReaderDoc, so each check sees
 * only what reached the folder. The fixtures derived from LoginSaveTest rely on its constructor
 * having saved both accounts before the test body runs.
 */
#include "core/document/LoginSaveAnswers.h"

#include "BrowserTestAccounts.h"
#include "core/browser/SiteAccount.h"
#include "core/document/CReaderDoc.h"
#include "core/document/GeneratedPasswordAnswer.h"
#include "support/ScriptedDesktop.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace lk {
namespace {

using nlohmann::json;

// ---- The account a login saved from a page becomes

struct SiteCase
{
    const char* name;
    const char* page;
    // The expected account, or nullopt when the page yields none; in that case only the presence
    // check runs.
    std::optional<SiteAccount> site;
};

class SiteAccountTest : public ::testing::TestWithParam<SiteCase>
{};

TEST_P(SiteAccountTest, IsNamedAfterTheHostAtThePagesOrigin)
{
    const std::optional<SiteAccount> site = SiteAccountForPage(GetParam().page);
    // Presence is asserted first because the field checks below dereference both optionals.
    ASSERT_EQ(site.has_value(), GetParam().site.has_value());
    if (site) {
        EXPECT_EQ(site->name, GetParam().site->name);
        EXPECT_EQ(site->url, GetParam().site->url);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SiteAccountTest,
    ::testing::Values(SiteCase{"WwwLeftOutOfTheName", "https://www.Bank.example/sign-up?step=2#top",
                               SiteAccount{"bank.example", "https://www.bank.example"}},
                      SiteCase{"PortKept", "http://login.bank.example:8080/",
                               SiteAccount{"login.bank.example", "http://login.bank.example:8080"}},
                      SiteCase{"WwwAndATopLevelDomain", "https://www.example/",
                               SiteAccount{"www.example", "https://www.example"}},
                      SiteCase{"DefaultPortLeftOut", "https://bank.example:443/x",
                               SiteAccount{"bank.example", "https://bank.example"}},
                      SiteCase{"NotAWebScheme", "ftp://bank.example/", std::nullopt},
                      SiteCase{"NotAnAddress", "not an address", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A store on disk, as the browser's host finds it

class LoginSaveTest : public ::testing::Test
{
protected:
    // The data folder is created before any document opens. Bank and Mail are then saved with use
    // counts 5 and 9, so each test starts from exactly two accounts.
    LoginSaveTest()
    {
        std::filesystem::create_directories(temp.folders().data);
        Keep({u"Bank", "https://bank.example", 5, "bank"});
        Keep({u"Mail", "https://mail.example", 9, "mail"});
    }

    // An account saved as the window saves it: user "user-STEM", password "secret-STEM".
    void Keep(const test::TestAccount& account)
    {
        CReaderDoc document(DocumentContext{temp.folders(), u"tester", &desktop, nullptr});
        std::unique_ptr<AccountRecord> record = test::MakeAccount(account);
        // The stem is cleared before saving, so the tests use whichever stem the store gave the
        // record, read back through StemOf.
        record->FileStem = "";
        ASSERT_TRUE(document.Store().SaveAccount(*record));
    }

    // Requests use the same folders and user as the documents, so answers and read-backs see one
    // store.
    json Ask(const json& request) { return AnswerLoginSaveRequest(request, temp.folders(), u"tester"); }

    // The store as a fresh reader finds it: the account of `name`, if any.
    std::optional<AccountRecord> ReadBack(std::u16string_view name)
    {
        CReaderDoc document(DocumentContext{temp.folders(), u"tester", &desktop, nullptr});
        // The accounts are refreshed from the folder before the search; the first exact name match
        // is returned as a copy.
        document.RefreshAccounts();
        for (const auto& record : document.Accounts()) {
            if (record->AccountName.view() == name) {
                return *record;
            }
        }
        return std::nullopt;
    }

    std::size_t AccountCount()
    {
        CReaderDoc document(DocumentContext{temp.folders(), u"tester", &desktop, nullptr});
        document.RefreshAccounts();
        // The count is cast to size_t so it compares with the unsigned literals such as 2u and 3u.
        return static_cast<std::size_t>(document.Accounts().GetCount());
    }

    // The read-back is dereferenced unchecked, so StemOf is only called with Bank or Mail, which
    // the constructor saved.
    std::string StemOf(std::u16string_view name) { return std::string(ReadBack(name)->FileStem.view()); }

    test::TempFolder temp;
    test::ScriptedDesktop desktop;
};

struct OfferCase
{
    const char* name;
    const char* page;
    const char* user;
    const char* password;
    // A null offer means the answer offers nothing.
    json offer;              // the answer's "offer"
    const char* accountName; // the answer's "name", when it offers
};

class LoginOfferTest : public LoginSaveTest, public ::testing::WithParamInterface<OfferCase>
{};

TEST_P(LoginOfferTest, OffersASaveOrAnUpdateOnlyWhereOneIsDue)
{
    const OfferCase& c = GetParam();
    const json answer =
        Ask({{"id", 3}, {"type", "login-offer"}, {"url", c.page}, {"user", c.user}, {"password", c.password}});
    EXPECT_EQ(answer["id"], 3);
    EXPECT_EQ(answer["offer"], c.offer);
    if (c.accountName != nullptr) {
        EXPECT_EQ(answer["name"], c.accountName);
    }
    // An update offer must carry Bank's stem as its key, the key that update-password later
    // expects.
    if (c.offer == "update") {
        EXPECT_EQ(answer["key"], StemOf(u"Bank"));
    }
}

// ChangedPassword comes from a subdomain page with Bank's user and a new password, so Bank is
// offered for update. With the same user and password nothing is offered. An account of another
// site, or an https account seen from an http page, does not match, so a new save is offered
// instead.
INSTANTIATE_TEST_SUITE_P(
    Submissions, LoginOfferTest,
    ::testing::Values(
        OfferCase{"NewSite", "https://www.shop.example/sign-up", "carol", "pw", "save", "shop.example"},
        OfferCase{"NewUserOfAKnownSite", "https://bank.example/login", "carol", "pw", "save", "bank.example"},
        OfferCase{"ChangedPassword", "https://login.bank.example/", "user-bank", "new-pw", "update", "Bank"},
        OfferCase{"KeptPassword", "https://bank.example/login", "user-bank", "secret-bank", nullptr, nullptr},
        // Another site's account of the same user name is no account of this one.
        OfferCase{"SameUserElsewhere", "https://evil.example/", "user-bank", "new-pw", "save", "evil.example"},
        // An https account is never offered to an http page.
        OfferCase{"HttpPageOfAnHttpsAccount", "http://bank.example/", "user-bank", "new-pw", "save", "bank.example"},
        OfferCase{"NoPassword", "https://shop.example/", "carol", "", nullptr, nullptr},
        OfferCase{"NotAWebPage", "file:///home/x/login.html", "carol", "pw", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginSaveTest, ASavedLoginIsANewAccountOfTheSite)
{
    const json answer = Ask({{"id", 4},
                             {"type", "save-login"},
                             {"url", "https://www.shop.example/sign-up?x=1"},
                             {"user", "carol"},
                             {"password", "n3w-Pa55"}});
    // The name drops www while the stored url keeps it, and the count goes from the constructor's
    // 2 to 3.
    EXPECT_EQ(answer, (json{{"id", 4}, {"state", "ready"}, {"saved", true}, {"name", "shop.example"}}));

    const std::optional<AccountRecord> saved = ReadBack(u"shop.example");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->Url.view(), "https://www.shop.example");
    EXPECT_EQ(saved->Slots[kUserNameSlot].Value.view(), "carol");
    EXPECT_EQ(saved->Slots[kPasswordSlot].Value.view(), "n3w-Pa55");
    EXPECT_EQ(saved->Kind, kKindSaved);
    EXPECT_EQ(AccountCount(), 3u);
}

TEST_F(LoginSaveTest, ALoginWithoutAUserNameIsRefusedAsTheFormWouldWarn)
{
    const json answer =
        Ask({{"type", "save-login"}, {"url", "https://shop.example/"}, {"user", ""}, {"password", "n3w-Pa55"}});
    EXPECT_EQ(answer["saved"], false);
    EXPECT_EQ(AccountCount(), 2u);
}

TEST_F(LoginSaveTest, APasswordTooLongToKeepIsRefusedNotCut)
{
    const json answer = Ask({{"type", "save-login"},
                             {"url", "https://shop.example/"},
                             {"user", "carol"},
                             {"password", std::string(80, 'x')}});
    EXPECT_EQ(answer["saved"], false);
    // The over-long password is refused with a reason that mentions the password, and nothing is
    // stored.
    EXPECT_NE(answer["reason"].get<std::string>().find("password"), std::string::npos);
    EXPECT_EQ(AccountCount(), 2u);
}

TEST_F(LoginSaveTest, AnUpdateChangesThePasswordAndNothingElse)
{
    const json answer = Ask({{"type", "update-password"},
                             {"url", "https://login.bank.example/change"},
                             {"key", StemOf(u"Bank")},
                             {"user", "user-bank"},
                             {"password", "n3w-Pa55"}});
    EXPECT_EQ(answer["saved"], true);
    EXPECT_EQ(answer["name"], "Bank");

    const std::optional<AccountRecord> updated = ReadBack(u"Bank");
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->Slots[kPasswordSlot].Value.view(), "n3w-Pa55");
    EXPECT_EQ(updated->Url.view(), "https://bank.example");
    EXPECT_EQ(updated->Slots[kUserNameSlot].Value.view(), "user-bank");
    // A use count of 5 shows the record was updated in place rather than replaced with a new one.
    EXPECT_EQ(updated->UseCount, 5u);
    EXPECT_EQ(AccountCount(), 2u);
}

struct RefusedUpdate
{
    const char* name;
    const char* page;
    const char* user;
};

class RefusedUpdateTest : public LoginSaveTest, public ::testing::WithParamInterface<RefusedUpdate>
{};

// Whatever account a page names, it reaches only one of its own site.
TEST_P(RefusedUpdateTest, LeavesTheAccountAsItWas)
{
    // Every case names Bank's key and changes only the page or the user name.
    const json answer = Ask({{"type", "update-password"},
                             {"url", GetParam().page},
                             {"key", StemOf(u"Bank")},
                             {"user", GetParam().user},
                             {"password", "stolen"}});
    EXPECT_EQ(answer["saved"], false);
    EXPECT_EQ(ReadBack(u"Bank")->Slots[kPasswordSlot].Value.view(), "secret-bank");
}

// AnotherUser fails on the user name alone. The other three fail on the page: a different host, a
// host that ends in bank.example without a dot before it, and an http page for an https account.
INSTANTIATE_TEST_SUITE_P(Updates, RefusedUpdateTest,
                         ::testing::Values(RefusedUpdate{"AnotherSite", "https://evil.example/", "user-bank"},
                                           RefusedUpdate{"ALookAlikeHost", "https://evilbank.example/", "user-bank"},
                                           RefusedUpdate{"AnHttpPage", "http://bank.example/", "user-bank"},
                                           RefusedUpdate{"AnotherUser", "https://bank.example/", "mallory"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginSaveTest, AnUpdateNamesTheAccountTheUserNameLeadsTo)
{
    const json answer = Ask({{"type", "update-password"},
                             {"url", "https://mail.example/"},
                             {"key", StemOf(u"Bank")},
                             {"user", "user-mail"},
                             {"password", "n3w-Pa55"}});
    // The page and user name both fit Mail, but the key names Bank, so the key and the user name
    // must lead to the same account.
    EXPECT_EQ(answer["saved"], false);
    EXPECT_EQ(ReadBack(u"Bank")->Slots[kPasswordSlot].Value.view(), "secret-bank");
    EXPECT_EQ(ReadBack(u"Mail")->Slots[kPasswordSlot].Value.view(), "secret-mail");
}

TEST_F(LoginSaveTest, NoStoreFolderSavesNothing)
{
    // With the data folder removed, the save is refused and the folder is not recreated.
    std::filesystem::remove_all(temp.folders().data);
    const json answer =
        Ask({{"type", "save-login"}, {"url", "https://shop.example/"}, {"user", "c"}, {"password", "p"}});
    EXPECT_EQ(answer["saved"], false);
    EXPECT_FALSE(std::filesystem::exists(temp.folders().data));
}

TEST(GeneratedPasswordAnswerTest, GivesAPasswordOfTheDefaultRecipe)
{
    const json answer = GeneratedPasswordAnswer({{"id", 9}, {"type", "generate"}});
    EXPECT_EQ(answer["id"], 9);
    EXPECT_EQ(answer["state"], "ready");
    // The default recipe gives a password of 20 characters.
    EXPECT_EQ(answer["password"].get<std::string>().size(), 20u);
}

} // namespace
} // namespace lk
