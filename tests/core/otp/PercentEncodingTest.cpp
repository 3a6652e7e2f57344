/*
 * Tests the percent encoding used for two-factor addresses. PercentEncode keeps letters, digits
 * and "-._~" and writes every other byte as %XX in upper-case hex. PercentDecode gives no value
 * for a malformed escape, and SplitQuery decodes each key and value.
 */
#include "core/otp/PercentEncoding.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

TEST(PercentEncoding, KeepsUnreservedCharactersAndEncodesTheRest)
{
    EXPECT_EQ(PercentEncode("Az09-._~"), "Az09-._~");
    EXPECT_EQ(PercentEncode("a b:c&d=e/f"), "a%20b%3Ac%26d%3De%2Ff");
    EXPECT_EQ(PercentEncode("\xC3\xA9"), "%C3%A9");
}

TEST(PercentEncoding, DecodesWhatItEncodes)
{
    const std::string text = "Caf\xC3\xA9 & Co: 100% +1";
    EXPECT_EQ(PercentDecode(PercentEncode(text)), text);
}

TEST(PercentEncoding, APlusIsABlankOnlyInQueryValues)
{
    EXPECT_EQ(PercentDecode("a+b"), "a+b");
    // With the second argument true, '+' means a space, while an encoded %2B stays '+'.
    EXPECT_EQ(PercentDecode("a+b", true), "a b");
    EXPECT_EQ(PercentDecode("a%2Bb", true), "a+b");
}

TEST(PercentEncoding, AnIncompleteEscapeIsRefused)
{
    // In "%%41" the first '%' is followed by "%4", which is not two hex digits, so the whole text
    // is refused rather than decoded to "%A".
    for (const char* text : {"%", "%4", "%G0", "abc%2", "%%41"}) {
        EXPECT_FALSE(PercentDecode(text).has_value()) << text;
    }
    EXPECT_EQ(PercentDecode("%41%62"), "Ab");
}

TEST(PercentEncoding, SplitsAQueryIntoDecodedPairs)
{
    // The empty pair between "&&" is skipped, and a key without '=' gets an empty value. One bad
    // escape anywhere makes the whole split give no value.
    const auto pairs = SplitQuery("secret=AB&&issuer=A%20B&flag&empty=");
    ASSERT_TRUE(pairs.has_value());
    const QueryPairs expected{{"secret", "AB"}, {"issuer", "A B"}, {"flag", ""}, {"empty", ""}};
    EXPECT_EQ(*pairs, expected);
    EXPECT_FALSE(SplitQuery("a=%zz").has_value());
}

} // namespace
} // namespace lk
