#include "core/browser/SiteAccount.h"

#include "core/browser/WebOrigin.h"

namespace lk {

std::optional<SiteAccount> SiteAccountForPage(std::string_view pageAddress)
{
    const std::optional<WebOrigin> origin = OriginOfPage(pageAddress);
    if (!origin || (origin->scheme != "http" && origin->scheme != "https")) {
        return std::nullopt;
    }
    constexpr std::string_view kWww = "www.";
    std::string_view name = origin->host;
    // "www.example" alone keeps its name: without it nothing would be left but a top-level domain.
    if (name.starts_with(kWww) && name.find('.', kWww.size()) != std::string_view::npos) {
        name.remove_prefix(kWww.size());
    }
    return SiteAccount{std::string(name), OriginText(*origin)};
}

} // namespace lk
