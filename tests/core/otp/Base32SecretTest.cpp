/*
 * Tests the base32 decoder for two-factor secrets. DecodeBase32Secret takes only upper-case,
 * unpadded text with no separators, while NormalizeBase32Secret first turns looser input into that
 * form. Text copies the decoded bytes into a string for comparison.
 */
#include "core/otp/Base32Secret.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

std::string Text(const SecretBuffer& buffer)
{
    const auto bytes = buffer.bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(Base32Secret, DecodesThePublishedVectors)
{
    const struct
    {
        const char* Encoded;
        std::string Decoded;
    } cases[] = {
        {"MY", "f"},
        {"MZXQ", "fo"},
        {"MZXW6", "foo"},
        {"MZXW6YQ", "foob"},
        {"MZXW6YTB", "fooba"},
        {"MZXW6YTBOI", "foobar"},
        {"GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ", "12345678901234567890"},
        {"77777777", std::string(5, '\xff')},
        {"AAAAAAAA", std::string(5, '\0')},
    };
    for (const auto& c : cases) {
        const std::optional<SecretBuffer> key = DecodeBase32Secret(c.Encoded);
        ASSERT_TRUE(key.has_value()) << c.Encoded;
        EXPECT_EQ(Text(*key), c.Decoded) << c.Encoded;
    }
}

TEST(Base32Secret, DecodesOnlyANormalizedSecret)
{
    // Refused are: empty text; lengths of 1, 3 or 6 characters, which can't end on whole bytes;
    // lower case; '=' padding; '1', which is outside the alphabet; and a space.
    for (const char* text : {"", "M", "MZX", "MZXW6Y", "mzxw6", "MZXW6===", "MZ1W6", "MZ W6"}) {
        EXPECT_FALSE(DecodeBase32Secret(text).has_value()) << text;
    }
}

TEST(Base32Secret, DecodesWhatNormalizingKept)
{
    // Normalizing upper-cases the text and drops the space, the hyphen and the trailing '='
    // characters, leaving "MZXW6YTBOI". Refusal holds the reason when Secret is empty.
    const Base32Reading reading = NormalizeBase32Secret("mzxw 6ytb-oi==");
    ASSERT_TRUE(reading.Secret.has_value()) << reading.Refusal;
    const std::optional<SecretBuffer> key = DecodeBase32Secret(*reading.Secret);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(Text(*key), "foobar");
}

} // namespace
} // namespace lk
