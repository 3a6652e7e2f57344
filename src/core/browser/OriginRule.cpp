#include "core/browser/OriginRule.h"

#include "core/browser/PublicSuffixes.h"

#include <algorithm>

namespace lk {
namespace {

bool IsIpAddress(std::string_view host)
{
    if (!host.empty() && host.front() == '[') {
        return true;
    }
    return !host.empty() &&
           std::all_of(host.begin(), host.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

bool IsSubdomainOf(std::string_view page, std::string_view account)
{
    if (account.find('.') == std::string_view::npos || IsIpAddress(account) || IsIpAddress(page)) {
        return false;
    }
    return page.size() > account.size() + 1 && page.ends_with(account) && page[page.size() - account.size() - 1] == '.';
}

// Whether `page`, a subdomain of `account`, belongs to the account's owner: not
// when the account's host is a public suffix ("github.io": each of its
// subdomains is someone else's site), nor when one lies between the two
// ("evil.s3.amazonaws.com" under "amazonaws.com").
bool SameOwner(std::string_view page, std::string_view account)
{
    const std::optional<std::string> accountDomain = RegistrableDomainOf(account);
    return accountDomain && accountDomain == RegistrableDomainOf(page);
}

bool SchemeAdmits(std::string_view account, std::string_view page)
{
    return account == page || (account == "http" && page == "https");
}

} // namespace

bool OriginAdmits(const WebOrigin& account, const WebOrigin& page)
{
    return SchemeAdmits(account.scheme, page.scheme) && account.port == page.port &&
           (page.host == account.host ||
            (IsSubdomainOf(page.host, account.host) && SameOwner(page.host, account.host)));
}

bool AccountUrlAdmitsPage(std::string_view accountUrl, std::string_view pageAddress)
{
    const std::optional<WebOrigin> account = OriginOfAccountUrl(accountUrl);
    const std::optional<WebOrigin> page = OriginOfPage(pageAddress);
    return account && page && OriginAdmits(*account, *page);
}

} // namespace lk
