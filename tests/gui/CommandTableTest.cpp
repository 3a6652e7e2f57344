/*
 * Tests the table helpers for command ids. Each CommandEntry names an id, a handler on the owner
 * object and an optional availability test. TableHandles answers yes only for a listed id whose
 * test passes, or that has no test. RunFromTable runs the listed handler even while its test
 * fails, as kWhenOpen running with open false shows. Both helpers return false for ids that are
 * not listed.
 */
#include "gui/toolkit/CommandTable.h"

#include <gtest/gtest.h>
#include <vector>

namespace lk {
namespace {

struct Counter
{
    std::vector<int> ran;
    bool open = false;
};

constexpr int kAlways = 1;
constexpr int kWhenOpen = 2;
constexpr int kUnknown = 3;

// The second entry's third element is its availability test; the first has none, so it is always
// offered.
constexpr CommandEntry<Counter> kTable[] = {
    {kAlways, [](Counter& counter) { counter.ran.push_back(kAlways); }},
    {kWhenOpen, [](Counter& counter) { counter.ran.push_back(kWhenOpen); },
     [](const Counter& counter) { return counter.open; }},
};

TEST(CommandTable, OffersWhatItsTableListsWhileAvailable)
{
    Counter counter;
    EXPECT_TRUE(TableHandles<Counter>(kTable, counter, kAlways));
    EXPECT_FALSE(TableHandles<Counter>(kTable, counter, kWhenOpen));
    EXPECT_FALSE(TableHandles<Counter>(kTable, counter, kUnknown));
    counter.open = true;
    EXPECT_TRUE(TableHandles<Counter>(kTable, counter, kWhenOpen));
}

TEST(CommandTable, RunsTheListedHandlerAndNothingForOtherIds)
{
    Counter counter;
    EXPECT_TRUE(RunFromTable<Counter>(kTable, counter, kWhenOpen));
    EXPECT_TRUE(RunFromTable<Counter>(kTable, counter, kAlways));
    EXPECT_FALSE(RunFromTable<Counter>(kTable, counter, kUnknown));
    EXPECT_EQ(counter.ran, (std::vector<int>{kWhenOpen, kAlways}));
}

} // namespace
} // namespace lk
