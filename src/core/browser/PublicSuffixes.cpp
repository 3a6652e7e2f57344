#include "core/browser/PublicSuffixes.h"

#include <libpsl.h>
#include <memory>

namespace lk {
namespace {

struct ListRelease
{
    void operator()(psl_ctx_t* list) const { psl_free(list); }
};

// The newer of the list libpsl was built with and the one Debian's
// publicsuffix package installs, which is updated without a new libpsl: a
// stale list misses the hosting platforms added since. Read once, then only
// read from, which libpsl allows from any thread.
const psl_ctx_t* SuffixList()
{
    static const std::unique_ptr<psl_ctx_t, ListRelease> latest(psl_latest(nullptr));
    return latest ? latest.get() : psl_builtin();
}

} // namespace

std::optional<std::string> RegistrableDomainOf(std::string_view host)
{
    const psl_ctx_t* list = SuffixList();
    if (list == nullptr || host.empty()) {
        return std::nullopt;
    }
    const std::string name(host);
    const char* registrable = psl_registrable_domain(list, name.c_str());
    return registrable != nullptr ? std::optional<std::string>(registrable) : std::nullopt;
}

} // namespace lk
