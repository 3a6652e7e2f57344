/*
 * Admits a new origin only while fewer than kDistinctOrigins were admitted within kWindow.
 */
#include "core/browser/MatchRateLimit.h"

namespace lk {

bool MatchRateLimit::Admit(std::string_view origin, Clock::time_point now)
{
    // Expiring first frees slots before the count.
    std::erase_if(m_seen, [now](const auto& seen) { return now - seen.second >= kWindow || seen.second > now; });
    if (m_seen.contains(origin)) {
        return true;
    }
    if (m_seen.size() >= kDistinctOrigins) {
        return false;
    }
    m_seen.emplace(std::string(origin), now);
    return true;
}

} // namespace lk
