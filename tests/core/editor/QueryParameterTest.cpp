/*
 * Checks WithQueryParameter against a table of addresses. Each case adds LedgerAt, set to the
 * percent-encoded account name, to the query part, and the addition always goes in front of any
 * fragment. The last argument of the instantiation names each test after its AddressCase name, so
 * that field must be a valid test identifier.
 */
#include "core/editor/QueryParameter.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// One table row: the address to change, the account name to add, and the whole address expected
// back.
struct AddressCase
{
    const char* name;
    std::u16string url;
    std::u16string accountName;
    std::u16string expected;
};

class LoginQueryTest : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(LoginQueryTest, AddsTheEncodedNameToTheQueryBeforeTheFragment)
{
    const AddressCase& c = GetParam();
    // The first '#' ends the query, so for "#a?b" the '?' stays in the fragment and "?LedgerAt=A"
    // goes in before '#'. An existing query is joined with '&'. A query that already ends in '?'
    // or '&' gets no second separator. The name keeps only "-._~", letters and digits: a space
    // becomes %20, '&' becomes %26, and 'Ä' is written as its two UTF-8 bytes, %C3%84.
    EXPECT_EQ(WithQueryParameter(c.url, u"LedgerAt", c.accountName), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoginQueryTest,
    ::testing::Values(
        AddressCase{"NoQuery", u"https://x.example/a", u"Mail", u"https://x.example/a?LedgerAt=Mail"},
        AddressCase{"QueryAndFragment", u"https://x.example/a?b=1#frag", u"My Bank & Co #2",
                    u"https://x.example/a?b=1&LedgerAt=My%20Bank%20%26%20Co%20%232#frag"},
        AddressCase{"FragmentWithoutQuery", u"https://x.example/#top", u"A", u"https://x.example/?LedgerAt=A#top"},
        AddressCase{"FragmentHoldingAQuestionMark", u"https://x.example/#a?b", u"A",
                    u"https://x.example/?LedgerAt=A#a?b"},
        AddressCase{"QueryEndingInQuestionMark", u"https://x.example/?", u"A", u"https://x.example/?LedgerAt=A"},
        AddressCase{"QueryEndingInAmpersand", u"https://x.example/?b=1&", u"A", u"https://x.example/?b=1&LedgerAt=A"},
        AddressCase{"UnreservedCharactersStay", u"x.example", u"a-Z_0.9~", u"x.example?LedgerAt=a-Z_0.9~"},
        AddressCase{"ReservedCharactersAreEncoded", u"x.example", u"a/b?c=d+e%f",
                    u"x.example?LedgerAt=a%2Fb%3Fc%3Dd%2Be%25f"},
        AddressCase{"NonAsciiAsUtf8", u"x.example", u"\u00C4rzte \u65E5", u"x.example?LedgerAt=%C3%84rzte%20%E6%97%A5"},
        AddressCase{"EmptyUrl", u"", u"A", u"?LedgerAt=A"},
        AddressCase{"EmptyName", u"x.example", u"", u"x.example?LedgerAt="}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
