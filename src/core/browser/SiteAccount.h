#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lk {

// What a login saved from a web page is called and where it lives: named after
// the page's host without a leading "www." ("bank.example"), at the page's
// origin ("https://bank.example", the port only when it is not the scheme's
// default). The page's path is left out: Login then opens the site's front
// door rather than a page that may have been one step of a sign-up, and the
// origin rule admits every page of the site all the same.
struct SiteAccount
{
    std::string name; // ASCII: international host names in their IDNA form
    std::string url;
};

// The account for a login given on `pageAddress`; nothing for a page that is
// not http or https, or whose address does not parse.
std::optional<SiteAccount> SiteAccountForPage(std::string_view pageAddress);

} // namespace lk
