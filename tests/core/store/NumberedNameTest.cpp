/*
 * Tests NumberedName. Given an account name and a predicate telling whether a name is taken, it
 * returns the name with " (n)" added for the smallest free n from 2. It shortens the name so the
 * whole result fits in kAccountBoxLimit UTF-16 units. The rows cover gap filling, cutting a full
 * name, not splitting a surrogate pair, and cutting one unit more once the number gains a digit.
 */
#include "core/store/NumberedName.h"

#include "core/store/FieldReadLimits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace lk {
namespace {

struct NumberedCase
{
    const char* name;
    std::u16string account;
    std::vector<std::u16string> taken;
    std::u16string expected;
};

class NumberedNameTable : public ::testing::TestWithParam<NumberedCase>
{};

TEST_P(NumberedNameTable, GivesTheNextFreeNumberWithinTheNameBox)
{
    const NumberedCase& c = GetParam();
    // A linear search of the row's taken list. "cutBeforeAPair" lists nothing as taken and still
    // expects " (2)", so a number is added even when the plain name is free.
    const std::u16string numbered = NumberedName(c.account, [&](std::u16string_view name) {
        return std::find(c.taken.begin(), c.taken.end(), name) != c.taken.end();
    });
    EXPECT_EQ(numbered, c.expected);
    // Every result must fit the box, including the cut and widened rows.
    EXPECT_LE(numbered.size(), kAccountBoxLimit);
}

// A name that fills the box, with a character outside the basic plane whose
// two halves a cut to make room for " (2)" would fall between.
std::u16string FullWithPairAtTheCut()
{
    // 121 x's, the pair at units 121–122, then three y's: 126 units in all. In a box of that size,
    // keeping 122 units to make room for " (2)" would end on the pair's first half. So the
    // expected result drops the whole pair and comes out one unit short of the box.
    return std::u16string(121, u'x') + u"\U0001F600" + u"yyy";
}

// The full name numbered 2 to 9: the next number takes one character more.
std::vector<std::u16string> FullNameNumberedUpToNine()
{
    std::vector<std::u16string> taken;
    for (char16_t digit = u'2'; digit <= u'9'; ++digit) {
        // Each entry fills the box exactly: limit − 4 x's plus a four-unit " (d)". With 2 to 9
        // taken, " (10)" needs five units, so only limit − 5 x's remain.
        taken.push_back(std::u16string(kAccountBoxLimit - 4, u'x') + u" (" + digit + u")");
    }
    return taken;
}

INSTANTIATE_TEST_SUITE_P(
    NumberedName, NumberedNameTable,
    ::testing::Values(NumberedCase{"first", u"Forum", {u"Forum"}, u"Forum (2)"},
                      NumberedCase{"nextFree", u"Forum", {u"Forum", u"Forum (2)", u"Forum (3)"}, u"Forum (4)"},
                      NumberedCase{"gapIsFilled", u"Forum", {u"Forum", u"Forum (3)"}, u"Forum (2)"},
                      NumberedCase{"atFullCapacity",
                                   std::u16string(kAccountBoxLimit, u'x'),
                                   {std::u16string(kAccountBoxLimit, u'x')},
                                   std::u16string(kAccountBoxLimit - 4, u'x') + u" (2)"},
                      NumberedCase{"cutBeforeAPair", FullWithPairAtTheCut(), {}, std::u16string(121, u'x') + u" (2)"},
                      NumberedCase{"widerNumber", std::u16string(kAccountBoxLimit, u'x'), FullNameNumberedUpToNine(),
                                   std::u16string(kAccountBoxLimit - 5, u'x') + u" (10)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lk
