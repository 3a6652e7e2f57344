/*
 * Checks CanonicalAddress against a table of pairs. Each pair is an address as Login opens it and
 * an address as a browser reports it. Each case canonicalizes both and compares whether the
 * results are equal with the expected samePage. The true cases are spellings that must collapse to
 * one form: default ports, an empty path, the case of scheme and host, an international host,
 * escapes, fragments, dot segments, a backslash and surrounding blanks. The false cases are
 * differences that must survive: subdomain, port, scheme, trailing slash, path case, query, and an
 * escaped question mark. A last test expects no value for addresses that are not web pages.
 */
#include "core/browser/CanonicalAddress.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// An address as Login hands it to the opener, and as a browser reports the
// page it loads there (or another page), with whether the two are one page.
struct AddressCase
{
    // Becomes the suffix of the generated test name through the lambda at the end of the
    // instantiation, so it must be unique and a valid identifier.
    const char* name;
    const char* opened;
    const char* reported;
    bool samePage;
};

class CanonicalAddressTest : public ::testing::TestWithParam<AddressCase>
{};

TEST_P(CanonicalAddressTest, TheOpenedAddressAndTheBrowsersSpellingOfItAreOnePage)
{
    const AddressCase& c = GetParam();
    // Both sides go through the same function, so a case checks that the two spellings meet, not
    // what either one looks like.
    const std::optional<std::string> opened = CanonicalAddress(c.opened);
    const std::optional<std::string> reported = CanonicalAddress(c.reported);
    // Asserting first stops the case before the comparison dereferences an empty optional.
    ASSERT_TRUE(opened.has_value());
    ASSERT_TRUE(reported.has_value());
    // On a mismatch, the streamed text shows both canonical forms, which tells which spelling was
    // normalized differently.
    EXPECT_EQ(*opened == *reported, c.samePage) << *opened << " / " << *reported;
}

// The fragment cases show that everything from '#' on is dropped, even a query-like tail written
// after it. "EscapedQuestionMarkInThePath" shows that %3F in a path stays part of the path and
// does not start a query.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanonicalAddressTest,
    ::testing::Values(
        AddressCase{"DefaultHttpsPort", "https://bank.example:443/login", "https://bank.example/login", true},
        AddressCase{"DefaultHttpPort", "http://bank.example:80/", "http://bank.example/", true},
        AddressCase{"PortWithLeadingZero", "https://bank.example:08443/", "https://bank.example:8443/", true},
        AddressCase{"EmptyPath", "https://bank.example", "https://bank.example/", true},
        AddressCase{"EmptyPathBeforeTheName", "https://bank.example?LedgerAt=Bank",
                    "https://bank.example/?LedgerAt=Bank", true},
        AddressCase{"CaseOfSchemeAndHost", "HTTPS://Bank.EXAMPLE/login", "https://bank.example/login", true},
        AddressCase{"InternationalHost", "https://b\xC3\xA4nk.example/", "https://xn--bnk-qla.example/", true},
        AddressCase{"SpaceInTheName", "https://bank.example/login?LedgerAt=Bank Joint",
                    "https://bank.example/login?LedgerAt=Bank%20Joint", true},
        AddressCase{"EscapedName", "https://bank.example/login?LedgerAt=Joe%27s%20Bank",
                    "https://bank.example/login?LedgerAt=Joe's Bank", true},
        AddressCase{"NameBeyondAscii", "https://bank.example/?LedgerAt=Caf\xC3\xA9",
                    "https://bank.example/?LedgerAt=Caf%C3%A9", true},
        AddressCase{"CaseOfEscapes", "https://bank.example/?LedgerAt=Caf%c3%a9",
                    "https://bank.example/?LedgerAt=Caf%C3%A9", true},
        AddressCase{"SpaceInThePath", "https://bank.example/sign in", "https://bank.example/sign%20in", true},
        AddressCase{"Fragment", "https://bank.example/login#top", "https://bank.example/login", true},
        AddressCase{"NameAfterAFragment", "https://bank.example/login#top?LedgerAt=Bank Joint",
                    "https://bank.example/login#top?LedgerAt=Bank%20Joint", true},
        AddressCase{"NameBeforeAFragment", "https://bank.example/login?LedgerAt=Bank%20Joint#top",
                    "https://bank.example/login?LedgerAt=Bank%20Joint#top", true},
        AddressCase{"DotSegments", "https://bank.example/a/./b/../login", "https://bank.example/a/login", true},
        AddressCase{"EscapedDotSegment", "https://bank.example/a/%2E%2e/login", "https://bank.example/login", true},
        AddressCase{"Backslash", "https://bank.example\\login", "https://bank.example/login", true},
        AddressCase{"BlanksAround", " https://bank.example/\n", "https://bank.example/", true},
        AddressCase{"Subdomain", "https://bank.example/", "https://evil.bank.example/", false},
        AddressCase{"OtherPort", "https://bank.example/", "https://bank.example:8443/", false},
        AddressCase{"OtherScheme", "http://bank.example/", "https://bank.example/", false},
        AddressCase{"TrailingSlashOfAPath", "https://bank.example/login", "https://bank.example/login/", false},
        AddressCase{"CaseOfThePath", "https://bank.example/Login", "https://bank.example/login", false},
        AddressCase{"WithoutTheName", "https://bank.example/login?LedgerAt=Bank", "https://bank.example/login", false},
        AddressCase{"OtherName", "https://bank.example/?LedgerAt=Bank", "https://bank.example/?LedgerAt=Bank%202",
                    false},
        AddressCase{"EscapedQuestionMarkInThePath", "https://bank.example/a%3Fb", "https://bank.example/a?b", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Expects no value for a non-web scheme, a missing scheme, a javascript: address and a port of
// 99999, which is above the 65535 that a port can hold.
TEST(CanonicalAddressTest, OnlyWebPagesHaveOne)
{
    EXPECT_EQ(CanonicalAddress("ftp://bank.example/"), std::nullopt);
    EXPECT_EQ(CanonicalAddress("bank.example/login"), std::nullopt);
    EXPECT_EQ(CanonicalAddress("javascript:alert(1)"), std::nullopt);
    EXPECT_EQ(CanonicalAddress("https://bank.example:99999/"), std::nullopt);
}

} // namespace
} // namespace lk
