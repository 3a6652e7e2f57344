#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lk {

// The registrable domain of a host name (lower-case ASCII, international labels
// in their IDNA form): the part a single owner registered, one label below a
// public suffix of the Public Suffix List ("bank.example" for
// "login.bank.example", "alice.github.io" for "www.alice.github.io"). Nothing
// for a host that is itself a public suffix, of the registries' section or of
// the private one ("co.uk", "github.io", "blogspot.com"), and for every host
// when no list could be had: sites under such a name belong to unrelated owners.
std::optional<std::string> RegistrableDomainOf(std::string_view host);

} // namespace lk
