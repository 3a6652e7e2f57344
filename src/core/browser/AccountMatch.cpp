/*
 * Picks the accounts for a web page: the page address is turned into an origin, each account the
 * explorer lists is kept when its URL's origin admits that page, and the matches are ordered as
 * the Frequency tab orders them. A page address with no origin gives an empty list.
 */
#include "core/browser/AccountMatch.h"

#include "core/browser/OriginRule.h"
#include "core/explorer/ListingRule.h"
#include "core/store/AccountList.h"
#include "core/store/AccountOrder.h"

#include <algorithm>

namespace lk {

std::vector<const AccountRecord*> AccountsForPage(const AccountList& list, std::string_view pageAddress)
{
    std::vector<const AccountRecord*> matches;
    const std::optional<WebOrigin> page = OriginOfPage(pageAddress);
    if (!page) {
        return matches;
    }
    for (const auto& record : list) {
        if (!IsListed(*record)) {
            continue;
        }
        const std::optional<WebOrigin> account = OriginOfAccountUrl(record->Url.view());
        if (account && OriginAdmits(*account, *page)) {
            matches.push_back(record.get());
        }
    }
    // Two stable passes, as a refresh orders the list: by name, then by count.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const AccountRecord* p, const AccountRecord* q) { return NameComesFirst(*p, *q); });
    // Being stable, this second pass keeps the name order among equal counts: B with 5 uses, A
    // with 2 and C with 5 come out B, C, A.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const AccountRecord* p, const AccountRecord* q) { return CountComesFirst(*p, *q); });
    return matches;
}

} // namespace lk
