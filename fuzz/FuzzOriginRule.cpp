// The origin rule: a page address and an account URL, split at the input's
// first line feed. Whatever they are, a password goes only to the account's own
// host or a subdomain of it that has the same owner, never over plain http when
// the account is https, and an origin read back from its own address is the
// same origin.
#include "FuzzSupport.h"
#include "core/browser/OriginRule.h"
#include "core/browser/PublicSuffixes.h"
#include "core/browser/WebOrigin.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace lk;

std::string AddressOf(const WebOrigin& origin)
{
    std::string address = origin.scheme + "://" + origin.host;
    if (origin.port) {
        address += ":" + std::to_string(*origin.port);
    }
    return address + "/";
}

void CheckAdmitted(const WebOrigin& account, const WebOrigin& page)
{
    fuzz::Require(account.port == page.port, "a password admitted on another port");
    fuzz::Require(account.scheme == page.scheme || (account.scheme == "http" && page.scheme == "https"),
                  "a password admitted on another scheme");
    if (page.host == account.host) {
        return;
    }
    fuzz::Require(page.host.ends_with("." + account.host), "a password admitted on a host not under the account's");
    const std::optional<std::string> domain = RegistrableDomainOf(account.host);
    fuzz::Require(domain.has_value(), "a password admitted under a public suffix");
    fuzz::Require(RegistrableDomainOf(page.host) == domain, "a password admitted on another owner's subdomain");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view pageAddress = input.substr(0, split);
    const std::string_view accountUrl = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const std::optional<WebOrigin> page = OriginOfPage(pageAddress);
    const std::optional<WebOrigin> account = OriginOfAccountUrl(accountUrl);
    const bool admitted = AccountUrlAdmitsPage(accountUrl, pageAddress);
    fuzz::Require(!admitted || (page && account), "a password admitted without two web origins");
    if (admitted) {
        CheckAdmitted(*account, *page);
    }
    for (const std::optional<WebOrigin>& origin : {page, account}) {
        if (!origin) {
            continue;
        }
        fuzz::Require(OriginOfPage(AddressOf(*origin)) == origin, "an origin read back from its address differs");
        fuzz::Require(OriginAdmits(*origin, *origin), "an origin does not admit itself");
    }
    return 0;
}
