#pragma once

#include "core/browser/WebOrigin.h"

#include <string_view>

namespace lk {

// Whether a page of origin `page` may be given the password of an account of
// origin `account`: the same host or a subdomain of it, the same port, and the
// same scheme, or an http account on its https page (never the other way: a
// password meant for an encrypted page never goes out unencrypted). An IP
// address, a host of one label or a public suffix ("co.uk", "github.io") admits
// only itself, so that an account whose URL names "com" or "github.io" cannot
// reach every site under it; nor does a subdomain that lies beyond a public
// suffix under the account's host.
bool OriginAdmits(const WebOrigin& account, const WebOrigin& page);

// The same rule on the account's stored URL and the page's address. False when
// either is not a web address.
bool AccountUrlAdmitsPage(std::string_view accountUrl, std::string_view pageAddress);

} // namespace lk
