// The question before a fill: what it names, and what the window gives when
// the store changed while the person was answering.
#include "core/browser/FillConsent.h"

#include "BrowserTestAccounts.h"
#include "core/browser/BrowserAnswers.h"
#include "core/browser/FillPermissions.h"
#include "core/protect/ProtectionKeyFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <ostream>

namespace lk::test {
namespace {

using nlohmann::json;

// One row of the question table: the account's URL, the page being filled, and the exact question
// expected.
struct QuestionCase
{
    const char* name;
    std::string accountUrl;
    std::string page;
    std::u16string question;
};

// gtest prints a failing parameter through this, so a row shows as its name rather than as raw
// bytes.
void PrintTo(const QuestionCase& row, std::ostream* out)
{
    *out << row.name;
}

// Makes a random data key and holds it under a fresh store id. StoreKey::Hold is reached only when
// a key was made.
StoreKey NewStoreKey()
{
    auto dataKey = ProtectionKeyFile::NewDataKey();
    auto key = dataKey ? StoreKey::Hold(std::move(*dataKey), ProtectionKeyFile::NewId()) : std::nullopt;
    EXPECT_TRUE(key.has_value());
    return std::move(*key);
}

class FillConsentTest : public testing::Test
{
protected:
    // Wires each FillConsent callback to a fixture field, so a test steers the flow by setting
    // flags, the choice or whileAsked before calling Answer.
    FillConsentTest()
    {
        AddAccounts(accounts, {{.name = u"Bank", .url = "https://bank.example/login", .stem = "bank"}});
        consent.dataFolder = temp.path();
        // Builds the answer from the current lock flag and account list at the moment of the call.
        // The tests that change them in whileAsked expect AnswerWithConsent to call this again
        // after the question.
        consent.answerNow = [this] {
            return locked ? StateAnswer(request, "locked") : AnswerFromAccounts(request, accounts);
        };
        // A null key stands for an unprotected or locked store. In the unprotected test, that null
        // leads to a fill with no question.
        consent.storeKey = [this]() -> const StoreKey* { return protectedStore && !locked ? &key : nullptr; };
        // Records the question text, then runs whileAsked to stand for a change made while the
        // dialog is open, and answers with the preset choice.
        consent.ask = [this](const FillAbout& fill) {
            questions.push_back(FillQuestion(fill));
            if (whileAsked) {
                whileAsked();
            }
            return choice;
        };
        consent.tell = [this](std::u16string_view text) { told.emplace_back(text); };
    }

    json Answer(const std::string& page)
    {
        // "bank" is the stem of the fixture's account, so the request names that account.
        request = {{"type", "fill"}, {"url", page}, {"key", "bank"}};
        return AnswerWithConsent(request, consent);
    }

    TempFolder temp;
    StoreKey key = NewStoreKey();
    AccountList accounts;
    json request;
    FillConsent consent;
    // The defaults are a protected, unlocked store where the person allows a single fill.
    bool protectedStore = true;
    bool locked = false;
    FillChoice choice = FillChoice::AllowOnce;
    std::function<void()> whileAsked;
    std::vector<std::u16string> questions;
    std::vector<std::u16string> told;
};

class FillQuestionTest : public FillConsentTest, public testing::WithParamInterface<QuestionCase>
{};

TEST_P(FillQuestionTest, NamesTheAccountAndThePagesOrigin)
{
    // Replaces the fixture's account with one at the row's URL, keeping the same stem so the
    // request still finds it.
    accounts.Clear();
    AddAccounts(accounts, {{.name = u"Bank", .url = GetParam().accountUrl, .stem = "bank"}});

    const json answer = Answer(GetParam().page);

    ASSERT_TRUE(answer["fill"].is_object());
    // Exactly one question: the fill is asked about once and not again on the final answer.
    ASSERT_EQ(questions.size(), 1U);
    EXPECT_EQ(questions[0], GetParam().question);
}

// The question names the page's origin, not the account's URL: lower case, a default port left
// out, a non-default port kept, no path, query or fragment, and a subdomain spelled as the page
// has it.
INSTANTIATE_TEST_SUITE_P(
    Table, FillQuestionTest,
    testing::Values(QuestionCase{"path_query_and_case_do_not_count", "https://bank.example",
                                 "https://Bank.Example/a/b?LedgerAt=X#f", u"Fill Bank into https://bank.example?"},
                    QuestionCase{"a_default_port_is_not_named", "http://bank.example", "http://bank.example:80/",
                                 u"Fill Bank into http://bank.example?"},
                    QuestionCase{"another_port_is_named", "https://bank.example:8443",
                                 "https://bank.example:8443/login", u"Fill Bank into https://bank.example:8443?"},
                    QuestionCase{"a_subdomain_is_named_as_the_page_has_it", "https://bank.example",
                                 "https://login.bank.example/", u"Fill Bank into https://login.bank.example?"}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(FillConsentTest, AStoreWithoutProtectionFillsWithoutAskingAndSaysSo)
{
    protectedStore = false;

    EXPECT_TRUE(Answer("https://bank.example/")["fill"].is_object());
    EXPECT_TRUE(questions.empty());
    // With no question asked, the same origin text appears in the notice instead.
    EXPECT_EQ(told, std::vector<std::u16string>{u"Filled Bank into https://bank.example"});
}

TEST_F(FillConsentTest, AWindowLockedWhileAskingFillsNothingAndRemembersNothing)
{
    // AlwaysForSite would store a permission, so this shows that a lock during the question stops
    // both the fill and the remembering.
    choice = FillChoice::AlwaysForSite;
    whileAsked = [this] { locked = true; };

    const json answer = Answer("https://bank.example/");

    EXPECT_EQ(answer["state"], "locked");
    EXPECT_FALSE(answer.contains("fill") && answer["fill"].is_object());
    EXPECT_TRUE(told.empty());
    locked = false;
    // Reads the permissions file directly with the store key to show the site was not added.
    EXPECT_FALSE(FillPermissions(temp.path(), key).Allows("bank", "https://bank.example"));
}

TEST_F(FillConsentTest, AnAccountChangedWhileAskingFillsNothing)
{
    // The account moves to another site while the question is open, so the page no longer matches
    // the account that was asked about.
    whileAsked = [this] {
        accounts.Clear();
        AddAccounts(accounts, {{.name = u"Bank", .url = "https://other.example/", .stem = "bank"}});
    };

    const json answer = Answer("https://bank.example/");

    // A null fill with nothing told means the answer was checked again after the question, not
    // taken from before it.
    EXPECT_EQ(answer["fill"], nullptr);
    EXPECT_TRUE(told.empty());
}

} // namespace
} // namespace lk::test
