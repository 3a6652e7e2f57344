/*
 * Table of cases for AccountUrlAdmitsPage, which decides whether a saved account's address matches
 * the page a login form is on. The page host must equal the account host or be a subdomain of it
 * at a dot boundary, compared without regard to case, trailing dot or user info. A host that is
 * itself a public suffix, listed under ICANN or as private, admits only itself. Schemes and ports
 * must agree under the rules the cases below show.
 */
#include "core/browser/OriginRule.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

struct AdmitCase
{
    const char* name;
    // May lack a scheme or carry surrounding blanks; both are accepted.
    const char* accountUrl;
    const char* page;
    bool admitted;
};

class OriginRuleTest : public ::testing::TestWithParam<AdmitCase>
{};

TEST_P(OriginRuleTest, AdmitsOnlyTheAccountsOrigin)
{
    // Each row runs on its own, with the account address first and the page second.
    EXPECT_EQ(AccountUrlAdmitsPage(GetParam().accountUrl, GetParam().page), GetParam().admitted);
}

// An http account admits an https page but never the reverse, and an address without a scheme
// counts as http. Only http and https are admitted; file, data, ftp and javascript are not. A
// written default port equals no port, and http's 80 equals https's default. Any other port must
// match exactly on both sides, even across http and https. A port out of range or not a number, a
// percent sign or empty label in the host, an empty host, or an empty input admits nothing. A
// backslash ends the host, and text before an @ is user info.
INSTANTIATE_TEST_SUITE_P(
    Origins, OriginRuleTest,
    ::testing::Values(
        // Host
        AdmitCase{"SameHost", "https://bank.example/login", "https://bank.example/", true},
        AdmitCase{"PathAndQueryDoNotMatter", "https://bank.example/a?b#c", "https://bank.example/x/y?z=1#f", true},
        AdmitCase{"Subdomain", "https://bank.example", "https://login.bank.example/form", true},
        AdmitCase{"DeepSubdomain", "https://bank.example", "https://a.b.bank.example/", true},
        AdmitCase{"ParentOfAccountHost", "https://login.bank.example", "https://bank.example/", false},
        AdmitCase{"SiblingSubdomain", "https://login.bank.example", "https://mail.bank.example/", false},
        AdmitCase{"SuffixWithoutDot", "https://bank.example", "https://evilbank.example/", false},
        AdmitCase{"AccountHostInsidePageHost", "https://bank.example", "https://bank.example.evil.test/", false},
        AdmitCase{"OtherSite", "https://bank.example", "https://evil.test/?LedgerAt=Bank", false},
        AdmitCase{"HostCase", "https://Bank.Example", "https://bank.example/", true},
        AdmitCase{"TrailingDot", "https://bank.example.", "https://bank.example/", true},
        AdmitCase{"UserInfoIsNotTheHost", "https://bank.example", "https://bank.example@evil.test/", false},
        AdmitCase{"UserInfoOnAccount", "https://me@bank.example", "https://bank.example/", true},
        AdmitCase{"BackslashEndsTheHost", "https://bank.example", "https://evil.test\\@bank.example/", false},
        AdmitCase{"OneLabelHostOnlyItself", "http://localhost", "http://localhost/", true},
        AdmitCase{"OneLabelHostNoSubdomains", "https://example", "https://bank.example/", false},
        AdmitCase{"IpAddress", "http://127.0.0.1:8080", "http://127.0.0.1:8080/login", true},
        AdmitCase{"IpAddressNoSubdomains", "http://0.1", "http://10.0.1/", false},
        AdmitCase{"Ipv6", "http://[::1]:8080/", "http://[::1]:8080/x", true},
        // Public suffixes: their subdomains are other people's sites.
        AdmitCase{"IcannSuffixOnlyItself", "https://co.uk", "https://co.uk/", true},
        AdmitCase{"IcannSuffixNoSubdomains", "https://co.uk", "https://evil.co.uk/", false},
        AdmitCase{"PrivateSuffixOnlyItself", "https://github.io", "https://github.io/", true},
        AdmitCase{"PrivateSuffixNoSubdomains", "https://github.io", "https://evil.github.io/", false},
        AdmitCase{"PrivateSuffixNoDeepSubdomains", "https://github.io", "https://a.evil.github.io/", false},
        AdmitCase{"BlogHostSuffixNoSubdomains", "http://blogspot.com", "https://evil.blogspot.com/", false},
        AdmitCase{"SiteUnderPrivateSuffix", "https://b.github.io", "https://a.b.github.io/", true},
        AdmitCase{"SiteUnderIcannSuffix", "https://bank.co.uk", "https://login.bank.co.uk/", true},
        AdmitCase{"SuffixBetweenAccountAndPage", "https://amazonaws.com", "https://evil.s3.amazonaws.com/", false},
        AdmitCase{"InternationalSuffixNoSubdomains", "https://\xE5\x85\xAC\xE5\x8F\xB8.cn",
                  "https://evil.xn--55qx5d.cn/", false},
        AdmitCase{"InternationalName",
                  "https://b\xC3\xBC"
                  "cher.example",
                  "https://xn--bcher-kva.example/", true},
        // Scheme
        AdmitCase{"HttpAccountOnHttpsPage", "http://bank.example", "https://bank.example/", true},
        AdmitCase{"HttpsAccountNeverOnHttpPage", "https://bank.example", "http://bank.example/", false},
        AdmitCase{"NoSchemeCountsAsHttp", "bank.example/login", "https://www.bank.example/", true},
        AdmitCase{"BlanksAroundUrl", "  https://bank.example \t", "https://bank.example/", true},
        AdmitCase{"SchemeCase", "HTTPS://bank.example", "https://bank.example/", true},
        AdmitCase{"FilePage", "https://bank.example", "file:///home/me/bank.example.html", false},
        AdmitCase{"JavascriptAccount", "javascript:alert(1)", "https://bank.example/", false},
        AdmitCase{"FtpAccount", "ftp://bank.example", "ftp://bank.example/", false},
        AdmitCase{"DataPage", "https://bank.example", "data:text/html,https://bank.example/", false},
        AdmitCase{"EmptyAccountUrl", "", "https://bank.example/", false},
        AdmitCase{"EmptyPage", "https://bank.example", "", false},
        // Port
        AdmitCase{"DefaultPortWritten", "https://bank.example:443", "https://bank.example/", true},
        AdmitCase{"HttpDefaultToHttpsDefault", "http://bank.example:80", "https://bank.example/", true},
        AdmitCase{"SamePort", "https://bank.example:8443", "https://bank.example:8443/", true},
        AdmitCase{"OtherPort", "https://bank.example:8443", "https://bank.example:9443/", false},
        AdmitCase{"PortOnPageOnly", "https://bank.example", "https://bank.example:8443/", false},
        AdmitCase{"PortOnAccountOnly", "https://bank.example:8443", "https://bank.example/", false},
        AdmitCase{"HttpPortKeptOnHttpsPage", "http://bank.example:8080", "https://bank.example:8080/", true},
        AdmitCase{"PortOutOfRange", "https://bank.example:70000", "https://bank.example:70000/", false},
        AdmitCase{"PortNotANumber", "https://bank.example:x", "https://bank.example/", false},
        // Malformed hosts
        AdmitCase{"PercentInHost", "https://bank.example", "https://bank%2eexample/", false},
        AdmitCase{"EmptyLabel", "https://bank..example", "https://bank..example/", false},
        AdmitCase{"NoHost", "https://", "https:///", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
