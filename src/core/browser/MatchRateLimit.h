#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace lk {

// How many different sites the window's socket lists accounts for in a
// minute. A "match" answer names the user's accounts for a site without asking
// anyone; a browser asks for the pages a person opens, a few a minute, while a
// script that guesses sites asks for thousands. An origin asked for again
// within the minute costs nothing more.
class MatchRateLimit
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kDistinctOrigins = 20;
    static constexpr std::chrono::seconds kWindow{60};
    static constexpr std::string_view kRefusal = "Too many different sites asked for";

    // Whether a "match" for `origin` may be answered at `now`; counts it when it may.
    bool Admit(std::string_view origin, Clock::time_point now);

private:
    // Each origin admitted in the last minute, with when it was first asked for.
    std::map<std::string, Clock::time_point, std::less<>> m_seen;
};

} // namespace lk
