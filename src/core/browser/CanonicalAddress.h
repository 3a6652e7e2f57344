#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lk {

// One spelling of a web page's address, the same for the address Login hands
// to the desktop's opener and for what a browser reports once it has loaded
// it: browsers lower-case the host, write international hosts in their ASCII
// form, drop a default port, make an empty path "/", percent-encode spaces and
// other characters and resolve "." and ".." segments, each a little
// differently. So the form is the page's origin (as WebOrigin has it), then the
// path and the query with every percent-escape decoded (but an escaped "?" in
// the path, which would end it); the fragment is dropped, as no server sees it.
// Nothing for an address that is not an http or https page.
std::optional<std::string> CanonicalAddress(std::string_view address);

} // namespace lk
