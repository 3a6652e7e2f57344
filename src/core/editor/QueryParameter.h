#pragma once

#include <string>
#include <string_view>

namespace lk {

// `text` as UTF-8 with every byte but the letters, digits and "-._~" written as
// "%" and two upper-case hex digits: safe as a query value whatever it holds
// ("My Bank & Co #2" becomes "My%20Bank%20%26%20Co%20%232").
std::u16string PercentEncoded(std::u16string_view text);

// `address` with "name=value" added to its query: after "?" when it has no
// query, after "&" when it has one, and before any "#" fragment, so that the
// fragment stays a fragment and the page's own query keeps its meaning. The
// value is percent-encoded; the name is taken as it is.
std::u16string WithQueryParameter(std::u16string_view address, std::u16string_view name, std::u16string_view value);

} // namespace lk
