/*
 * Tests AccountsForPage: which accounts a page address selects and in what order. StemsFor turns
 * each result into a list of file stems, and AddAccounts from the shared header builds each list
 * from rows of name, URL, use count and stem, with an optional slot count and kind.
 */
#include "core/browser/AccountMatch.h"

#include "BrowserTestAccounts.h"
#include "core/platform/TextConversion.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using test::AddAccounts;

std::vector<std::string> StemsFor(const AccountList& list, std::string_view page)
{
    std::vector<std::string> stems;
    for (const AccountRecord* record : AccountsForPage(list, page)) {
        stems.emplace_back(record->FileStem.view());
    }
    return stems;
}

TEST(AccountMatchTest, ListsMatchesMostUsedFirstAndEqualCountsByName)
{
    AccountList list;
    AddAccounts(list, {{u"Savings", "https://bank.example", 3, "s"},
                       {u"Mail", "https://mail.example", 50, "m"},
                       {u"Business", "https://login.bank.example", 7, "b"},
                       {u"Joint", "bank.example", 3, "j"},
                       {u"Archive", "https://bank.example/old", 3, "a"}});

    // The login.bank.example page admits Business on its own host and the three bank.example
    // accounts: Business first with 7 uses, then the three with 3 uses by name (Archive, Joint,
    // Savings). The bank.example page leaves Business out, since its host lies below that page;
    // Mail never matches.
    EXPECT_EQ(StemsFor(list, "https://login.bank.example/signin"), (std::vector<std::string>{"b", "a", "j", "s"}));
    EXPECT_EQ(StemsFor(list, "https://bank.example/"), (std::vector<std::string>{"a", "j", "s"}));
}

TEST(AccountMatchTest, LeavesOutWhatTheExplorerDoesNotList)
{
    AccountList list;
    // Only Listed remains: no slots in use, the hidden kind and an empty name each drop an
    // account, whatever its use count.
    AddAccounts(list, {{u"Listed", "https://bank.example", 1, "l"},
                       {u"NoSlots", "https://bank.example", 9, "n", 0},
                       {u"Hidden", "https://bank.example", 9, "h", 3, kKindHidden},
                       {u"", "https://bank.example", 9, "e"}});

    EXPECT_EQ(StemsFor(list, "https://bank.example/"), (std::vector<std::string>{"l"}));
}

TEST(AccountMatchTest, NothingForAPageThatIsNoWebPage)
{
    AccountList list;
    AddAccounts(list, {{u"Bank", "https://bank.example", 1, "b"}});

    EXPECT_TRUE(StemsFor(list, "file:///bank.example").empty());
    EXPECT_TRUE(StemsFor(list, "not an address").empty());
}

} // namespace
} // namespace lk
