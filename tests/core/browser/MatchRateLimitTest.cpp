// How many different sites one minute's "match" requests may name: enough for
// a person's browsing, far too few for a script that guesses sites.
#include "core/browser/MatchRateLimit.h"

#include <gtest/gtest.h>
#include <ostream>

namespace lk::test {
namespace {

using namespace std::chrono_literals;

struct RateCase
{
    const char* name;
    // Different sites asked for at the start, then one more request.
    std::size_t sitesFirst;
    const char* thenSite;
    std::chrono::seconds after;
    bool admitted;
};

void PrintTo(const RateCase& row, std::ostream* out)
{
    *out << row.name;
}

class MatchRateLimitTest : public testing::TestWithParam<RateCase>
{};

std::string Site(std::size_t i)
{
    return "https://site" + std::to_string(i) + ".example";
}

TEST_P(MatchRateLimitTest, Admits)
{
    const RateCase& row = GetParam();
    MatchRateLimit limit;
    const MatchRateLimit::Clock::time_point start{1000h};
    for (std::size_t i = 0; i < row.sitesFirst; ++i) {
        ASSERT_TRUE(limit.Admit(Site(i), start)) << i;
    }
    EXPECT_EQ(limit.Admit(row.thenSite, start + row.after), row.admitted);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchRateLimitTest,
    testing::Values(RateCase{"the_twentieth_site_in_a_minute", 19, "https://new.example", 1s, true},
                    RateCase{"the_twenty_first_site_in_a_minute", 20, "https://new.example", 59s, false},
                    RateCase{"a_site_asked_for_again_costs_nothing", 20, "https://site0.example", 30s, true},
                    RateCase{"a_minute_later_the_first_sites_make_room", 20, "https://new.example", 60s, true}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk::test
