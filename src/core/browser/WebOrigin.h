#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lk {

// Where a web page comes from, as far as filling a password is concerned: its
// scheme ("http" or "https"), its host in lower-case ASCII (international names
// in their IDNA form, without a trailing dot) and its port when it is not the
// scheme's default. Nothing else of an address counts.
struct WebOrigin
{
    std::string scheme;
    std::string host;
    std::optional<std::uint16_t> port;

    bool operator==(const WebOrigin&) const = default;
};

// The origin of an address that has a scheme, as a browser reports a page's
// address. Nothing for any other scheme, a missing or malformed host, or a port
// out of range: such a page gets no password.
std::optional<WebOrigin> OriginOfPage(std::string_view address);

// The origin of an account's URL (8-bit text as stored): the address that Login
// opens for it, so a URL typed without a scheme counts as http. Nothing when
// Login would open no web page for it.
std::optional<WebOrigin> OriginOfAccountUrl(std::string_view url);

// The origin as a person reads it and a browser writes it: scheme, host and the
// port when it is not the default ("https://bank.example:8443").
std::string OriginText(const WebOrigin& origin);

} // namespace lk
