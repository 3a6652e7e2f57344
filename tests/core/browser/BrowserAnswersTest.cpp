/*
 * Tests the JSON answers that AnswerFromAccounts and FillAnswer give to browser requests, on small
 * account lists that AddAccounts builds in each fixture's constructor. A match request lists
 * accounts for a page, fill and best give one account's login, launched fills the account a launch
 * names, and a malformed request gets an error. Parameterised tables send one request per row
 * through a fixture. As the expected answers show, Business's password is secret-business, so a
 * search of AnswerText output for "secret" shows whether a password got into an answer.
 */
#include "core/browser/BrowserAnswers.h"

#include "BrowserTestAccounts.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using nlohmann::json;

class BrowserAnswersTest : public ::testing::Test
{
protected:
    BrowserAnswersTest()
    {
        test::AddAccounts(accounts_, {{u"Savings", "https://bank.example", 2, "savings"},
                                      {u"Business", "https://bank.example", 9, "business"},
                                      {u"Mail", "https://mail.example", 40, "mail"}});
    }

    // Answers as AnswerFromAccounts does for the fixture's list.
    json Ask(const json& request) const { return AnswerFromAccounts(request, accounts_); }

    AccountList accounts_;
};

TEST_F(BrowserAnswersTest, MatchListsUserNamesMostUsedFirstAndNeverAPassword)
{
    // The id 7 comes back unchanged; Business (9 uses) comes before Savings (2), Mail is not
    // listed, and each entry holds only key, name and user.
    const json answer = Ask({{"id", 7}, {"type", "match"}, {"url", "https://bank.example/login"}});

    EXPECT_EQ(answer["id"], 7);
    EXPECT_EQ(answer["state"], "ready");
    ASSERT_EQ(answer["accounts"].size(), 2u);
    EXPECT_EQ(answer["accounts"][0], (json{{"key", "business"}, {"name", "Business"}, {"user", "user-business"}}));
    EXPECT_EQ(answer["accounts"][1]["key"], "savings");
    EXPECT_EQ(AnswerText(answer).find("secret"), std::string::npos);
}

struct FillCase
{
    const char* name;
    json request;
    json fill; // null: nothing filled
};

class BrowserFillTest : public BrowserAnswersTest, public ::testing::WithParamInterface<FillCase>
{};

TEST_P(BrowserFillTest, GivesAPasswordOnlyToItsAccountsSite)
{
    const json answer = Ask(GetParam().request);
    EXPECT_EQ(answer["state"], "ready");
    EXPECT_EQ(answer["fill"], GetParam().fill);
}

const json kBusinessFill = {
    {"key", "business"}, {"name", "Business"}, {"user", "user-business"}, {"password", "secret-business"}};

INSTANTIATE_TEST_SUITE_P(
    Requests, BrowserFillTest,
    ::testing::Values(
        FillCase{
            "FillOnItsSite", {{"type", "fill"}, {"url", "https://bank.example/"}, {"key", "business"}}, kBusinessFill},
        FillCase{
            "FillOnAnotherSite", {{"type", "fill"}, {"url", "https://mail.example/"}, {"key", "business"}}, nullptr},
        FillCase{"FillOfNoSuchAccount", {{"type", "fill"}, {"url", "https://bank.example/"}, {"key", "gone"}}, nullptr},
        FillCase{"FillOnHttpPage", {{"type", "fill"}, {"url", "http://bank.example/"}, {"key", "business"}}, nullptr},
        FillCase{"BestIsTheMostUsed", {{"type", "best"}, {"url", "https://www.bank.example/"}}, kBusinessFill},
        FillCase{"BestWithoutAMatch", {{"type", "best"}, {"url", "https://evil.test/?LedgerAt=Business"}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// A protected store into which someone dropped scrambled files: one for the
// bank's site with a use count that outranks every real account, and one for a
// site that has no other account.
class BrowserPlantedAccountTest : public ::testing::Test
{
protected:
    BrowserPlantedAccountTest()
    {
        // These rows add a slot count of 3, kKindSaved and true, the flag that the answers report
        // as notProtected.
        test::AddAccounts(accounts_, {{u"Savings", "https://bank.example", 2, "savings"},
                                      {u"Planted", "https://bank.example", 100000, "planted", 3, kKindSaved, true},
                                      {u"Shop", "https://shop.example", 5, "shop", 3, kKindSaved, true}});
    }

    AccountList accounts_;
};

TEST_F(BrowserPlantedAccountTest, TheListMarksAnAccountThatIsNotProtected)
{
    const json answer = AnswerFromAccounts({{"type", "match"}, {"url", "https://bank.example/"}}, accounts_);

    // Planted still leads the list by its use count, but carries notProtected: true; the protected
    // entry has no such key.
    ASSERT_EQ(answer["accounts"].size(), 2u);
    EXPECT_EQ(answer["accounts"][0],
              (json{{"key", "planted"}, {"name", "Planted"}, {"user", "user-planted"}, {"notProtected", true}}));
    EXPECT_EQ(answer["accounts"][1], (json{{"key", "savings"}, {"name", "Savings"}, {"user", "user-savings"}}));
}

struct PlantedFillCase
{
    const char* name;
    json request;
    std::string launchedStem; // the launch a record names; empty: the request is answered as it comes
    const char* filledKey;    // nullptr: nothing filled
};

class BrowserPlantedFillTest : public BrowserPlantedAccountTest, public ::testing::WithParamInterface<PlantedFillCase>
{
protected:
    // An empty launchedStem sends the request through AnswerFromAccounts; otherwise FillAnswer
    // gets that stem as the launched account.
    json Answer() const
    {
        const PlantedFillCase& row = GetParam();
        return row.launchedStem.empty() ? AnswerFromAccounts(row.request, accounts_)
                                        : FillAnswer(row.request, accounts_, row.launchedStem);
    }
};

TEST_P(BrowserPlantedFillTest, FillsAnAccountThatIsNotProtectedOnlyWhenClicked)
{
    const json answer = Answer();
    ASSERT_EQ(answer["state"], "ready");
    // A refused fill must still give a reason that is not empty.
    if (GetParam().filledKey == nullptr) {
        EXPECT_TRUE(answer["fill"].is_null());
        EXPECT_FALSE(answer["reason"].get<std::string>().empty());
    } else {
        ASSERT_TRUE(answer["fill"].is_object());
        EXPECT_EQ(answer["fill"]["key"], GetParam().filledKey);
    }
}

// best passes over Planted for Savings and on Shop fills nothing; a fill by key fills it; a launch
// naming it does not, a launch naming Savings does, and a fill with launch: true is refused like a
// launch.
INSTANTIATE_TEST_SUITE_P(
    Requests, BrowserPlantedFillTest,
    ::testing::Values(
        PlantedFillCase{"BestPassesOverIt", {{"type", "best"}, {"url", "https://bank.example/"}}, "", "savings"},
        PlantedFillCase{
            "BestFillsNothingWhenItIsAllThereIs", {{"type", "best"}, {"url", "https://shop.example/"}}, "", nullptr},
        PlantedFillCase{
            "ClickedFillsIt", {{"type", "fill"}, {"url", "https://bank.example/"}, {"key", "planted"}}, "", "planted"},
        PlantedFillCase{
            "LaunchedDoesNotFillIt", {{"type", "launched"}, {"url", "https://bank.example/"}}, "planted", nullptr},
        PlantedFillCase{"LaunchedFillsAProtectedAccount",
                        {{"type", "launched"}, {"url", "https://bank.example/"}},
                        "savings",
                        "savings"},
        PlantedFillCase{"LaunchFillAskedOfTheWindowDoesNotFillIt",
                        {{"type", "fill"}, {"url", "https://bank.example/"}, {"key", "planted"}, {"launch", true}},
                        "",
                        nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserPlantedAccountTest, ALaunchOfItIsNotTaken)
{
    // AccountOfStemAdmitsPage refuses Planted although its URL is the bank's site, and accepts
    // Savings.
    EXPECT_FALSE(AccountOfStemAdmitsPage(accounts_, "planted", "https://bank.example/"));
    EXPECT_TRUE(AccountOfStemAdmitsPage(accounts_, "savings", "https://bank.example/"));
}

struct ErrorCase
{
    const char* name;
    json request;
};

class BrowserErrorTest : public BrowserAnswersTest, public ::testing::WithParamInterface<ErrorCase>
{};

TEST_P(BrowserErrorTest, AnswersAMalformedRequestWithAnError)
{
    const json answer = Ask(GetParam().request);
    EXPECT_TRUE(answer.contains("error"));
    EXPECT_FALSE(answer.contains("fill"));
}

// Each row must give an error and no fill: an unknown, missing or non-text type, a request that is
// not an object, a missing or non-text url, a path of 9000 characters, and a fill without a key.
INSTANTIATE_TEST_SUITE_P(
    Requests, BrowserErrorTest,
    ::testing::Values(ErrorCase{"UnknownType", {{"id", 1}, {"type", "dump"}}}, ErrorCase{"NoType", {{"id", 1}}},
                      ErrorCase{"TypeNotText", {{"id", 1}, {"type", 3}}}, ErrorCase{"NotAnObject", json::array({1, 2})},
                      ErrorCase{"NoUrl", {{"type", "match"}}}, ErrorCase{"UrlNotText", {{"type", "best"}, {"url", 5}}},
                      ErrorCase{"UrlTooLong",
                                {{"type", "match"}, {"url", "https://bank.example/" + std::string(9000, 'a')}}},
                      ErrorCase{"FillWithoutKey", {{"type", "fill"}, {"url", "https://bank.example/"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BrowserAnswersTest, AFillCarriesTheCurrentTwoFactorCodeButNeverItsSecret)
{
    const TotpReading reading = ReadTotpText("JBSWY3DPEHPK3PXP");
    ASSERT_TRUE(reading);
    // GetAt(1) is the second row added; the assert makes sure it is Business.
    AccountRecord* business = accounts_.GetAt(1);
    ASSERT_EQ(business->FileStem.view(), "business");
    // Its result must test false; the secret is then stored on Business alone.
    ASSERT_FALSE(StoreTotpSecret(*business, *reading.Setup));

    const json fill = Ask({{"type", "fill"}, {"url", "https://bank.example/"}, {"key", "business"}});
    ASSERT_TRUE(fill["fill"].contains("totp"));
    const std::string code = fill["fill"]["totp"];
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos);
    // The code is six digits, and the secret text appears nowhere in the answer.
    EXPECT_EQ(AnswerText(fill).find("JBSWY3DPEHPK3PXP"), std::string::npos);

    const json match = Ask({{"type", "match"}, {"url", "https://bank.example/"}});
    // The match listing must not carry the code, and a fill on another site gives nothing.
    EXPECT_EQ(AnswerText(match).find(code), std::string::npos) << "a listing carries no code";
    const json elsewhere = Ask({{"type", "fill"}, {"url", "https://mail.example/"}, {"key", "business"}});
    EXPECT_TRUE(elsewhere["fill"].is_null());
    const json savings = Ask({{"type", "fill"}, {"url", "https://bank.example/"}, {"key", "savings"}});
    EXPECT_FALSE(savings["fill"].contains("totp")) << "an account without a secret has no code";
}

TEST(BrowserAnswerTextTest, ABrokenByteInAStoredFieldDoesNotFailTheAnswer)
{
    // 0xFF is not valid UTF-8; AnswerText writes EF BF BD (U+FFFD) in its place and keeps the
    // other bytes instead of failing.
    const json answer = {{"user", std::string("a\xFF"
                                              "b")}};
    EXPECT_EQ(AnswerText(answer), "{\"user\":\"a\xEF\xBF\xBD"
                                  "b\"}");
}

} // namespace
} // namespace lk
