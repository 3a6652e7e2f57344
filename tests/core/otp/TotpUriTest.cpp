#include "core/otp/TotpUri.h"

#include <gtest/gtest.h>
#include <string>

namespace lk {
namespace {

// One input that must be read, with each field the setup must hold afterwards. Issuer and Label
// are empty strings where the text names none.
struct Accepted
{
    const char* Name;
    const char* Text;
    const char* Secret;
    unsigned Digits;
    unsigned Period;
    TotpAlgorithm Algorithm;
    const char* Issuer;
    const char* Label;
};

// Lets gtest show the case's name, rather than raw bytes, when a parameter fails.
std::ostream& operator<<(std::ostream& out, const Accepted& c)
{
    return out << c.Name;
}

class AcceptedText : public testing::TestWithParam<Accepted>
{};

TEST_P(AcceptedText, GivesTheSetup)
{
    const Accepted& c = GetParam();
    const TotpReading reading = ReadTotpText(c.Text);
    // Stops before Setup is dereferenced when the reading failed, and shows the refusal as the
    // reason.
    ASSERT_TRUE(reading) << reading.Refusal;
    EXPECT_EQ(reading.Setup->Secret, c.Secret);
    EXPECT_EQ(reading.Setup->Digits, c.Digits);
    EXPECT_EQ(reading.Setup->Period, c.Period);
    EXPECT_EQ(reading.Setup->Algorithm, c.Algorithm);
    EXPECT_EQ(reading.Setup->Issuer, c.Issuer);
    EXPECT_EQ(reading.Setup->Label, c.Label);
}

constexpr auto kSha1 = TotpAlgorithm::Sha1;
// Sixty-three characters is the longest secret accepted; the refused table shows a 64-character
// secret turned away with "at most 63".
const std::string kLongestSecretText(63, 'A');
// These point into the strings defined just above them. Namespace-scope objects in one file are
// initialized in order, so both strings exist before these pointers and before the instantiation
// below reads them.
const char* const kLongestSecret = kLongestSecretText.c_str();
const std::string kLongestUriText = "otpauth://totp/x?secret=" + kLongestSecretText;
const char* const kLongestUri = kLongestUriText.c_str();

// Unless the text says otherwise, the defaults are 6 digits, a 30-second period and SHA1. Secrets
// come out upper case, with blanks, dashes and '=' padding dropped. Before a colon, the label
// names the issuer, and the blank after the colon is dropped. An issuer parameter overrides the
// label's issuer, and its '+' reads as a space.
INSTANTIATE_TEST_SUITE_P(
    TotpUri, AcceptedText,
    testing::Values(
        Accepted{"bare secret", "JBFHX9CSUMMI2IFV", "JBFHX9CSUMMI2IFV", 6, 30, kSha1, "", ""},
        Accepted{"bare secret in lower case with blanks and padding", "  jbsw y3dp ehpk 3pxp====\n", "JBFHX9CSUMMI2IFV",
                 6, 30, kSha1, "", ""},
        Accepted{"secret in dashed groups", "JBSW-Y3DP-EHPK-3PXP", "JBFHX9CSUMMI2IFV", 6, 30, kSha1, "", ""},
        Accepted{"address with every parameter",
                 "otpauth://totp/Example:alice@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Example&algorithm=SHA256&"
                 "digits=8&period=60",
                 "JBFHX9CSUMMI2IFV", 8, 60, TotpAlgorithm::Sha256, "Example", "alice@example.com"},
        Accepted{"address with only a secret: the defaults", "otpauth://totp/?secret=JBFHX9CSUMMI2IFV",
                 "JBFHX9CSUMMI2IFV", 6, 30, kSha1, "", ""},
        Accepted{"issuer only in the label, blank after the colon",
                 "otpauth://totp/ACME%20Co:%20john.doe%40email.com?secret=JBFHX9CSUMMI2IFV", "JBFHX9CSUMMI2IFV", 6, 30,
                 kSha1, "ACME Co", "john.doe@email.com"},
        Accepted{"issuer parameter wins over the label's",
                 "otpauth://totp/Old:bob?secret=JBFHX9CSUMMI2IFV&issuer=New+Name", "JBFHX9CSUMMI2IFV", 6, 30, kSha1,
                 "New Name", "bob"},
        Accepted{"percent-encoded colon in the label", "otpauth://totp/Big%3Abob?secret=JBFHX9CSUMMI2IFV",
                 "JBFHX9CSUMMI2IFV", 6, 30, kSha1, "Big", "bob"},
        Accepted{"scheme, type and keys in any case, lower-case padded secret",
                 "OTPAUTH://TOTP/x?SECRET=jbakq3syrdoz7pza%3D%3D%3D&Algorithm=sha512&DIGITS=7", "JBFHX9CSUMMI2IFV", 7,
                 30, TotpAlgorithm::Sha512, "", "x"},
        Accepted{"unknown parameters and a fragment are ignored",
                 "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&image=https%3A%2F%2Fa.b%2Fi.png&counter=5#top",
                 "JBFHX9CSUMMI2IFV", 6, 30, kSha1, "", "x"},
        Accepted{"algorithm written with a hyphen", "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=SHA-256",
                 "JBFHX9CSUMMI2IFV", 6, 30, TotpAlgorithm::Sha256, "", "x"},
        Accepted{"longest secret", kLongestUri, kLongestSecret, 6, 30, kSha1, "", "x"}),
    [](const testing::TestParamInfo<Accepted>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'; "bare secret" runs as "bare_secret".
        std::string name = info.param.Name;
        for (char& c : name) {
            // The cast keeps bytes above 0x7F from reaching isalnum as negative values, which it
            // does not accept.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

// Text is a std::string so that rows can build long inputs. Reason is a fragment that must appear
// somewhere in the refusal.
struct Refused
{
    std::string Text;
    const char* Reason;
};

TEST(TotpUri, RefusesWhatIsNoUsableSecretAndSaysWhy)
{
    // In base32 each character carries 5 bits. "JBSWY3DPE" is nine characters, 45 bits, which
    // leaves 5 bits past the fifth whole byte. 104 characters make 520 bits, a whole 65 bytes, so
    // they are refused for length rather than for a broken byte. "otpauth:totp/" lacks the "//",
    // so it is tried as a secret and fails both ways.
    const Refused cases[] = {
        {"", "The secret is empty."},
        {"  ====  ", "The secret is empty."},
        {"JBSWY3DP1", "only the letters A to Z and the digits 2 to 7"},
        {"JBSW=Y3DP", "only the letters A to Z and the digits 2 to 7"},
        {"JBSWY3DPE", "ends in the middle of a byte"},
        {std::string(104, 'A'), "The secret has 104 characters; an account holds at most 63."},
        {"otpauth://totp/x?secret=" + std::string(64, 'A'),
         "The secret has 64 characters; an account holds at most 63."},
        {"otpauth://hotp/x?secret=JBFHX9CSUMMI2IFV&counter=1", "Counter-based (hotp) codes are not supported"},
        {"otpauth://other/x?secret=JBFHX9CSUMMI2IFV", "This is not an otpauth://totp/ address."},
        {"otpauth:totp/x?secret=JBFHX9CSUMMI2IFV", "neither an otpauth://totp/ address nor a base32 secret"},
        {"https://example.com/?secret=JBFHX9CSUMMI2IFV", "neither an otpauth://totp/ address nor a base32 secret"},
        {"otpauth://totp/x?issuer=A", "The address holds no secret."},
        {"otpauth://totp/x", "The address holds no secret."},
        {"otpauth://totp/x?secret=", "The secret is empty."},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&secret=GEZDGNBV", "\"secret\" is given twice"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=6&DIGITS=8", "\"digits\" is given twice"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=5", "must be 6, 7 or 8, not \"5\""},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=9", "must be 6, 7 or 8"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=six", "must be 6, 7 or 8"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=", "must be 6, 7 or 8"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0", "from 1 to 86400 (a day), not \"0\""},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=-30", "from 1 to 86400"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=30s", "from 1 to 86400"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=99999999999", "from 1 to 86400"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=86401", "from 1 to 86400 (a day), not \"86401\""},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=4294967295", "from 1 to 86400"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5", "SHA1, SHA256 or SHA512, not \"MD5\""},
        {"otpauth://totp/a%zzb?secret=JBFHX9CSUMMI2IFV", "not followed by two hexadecimal digits"},
        {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&issuer=%4", "not followed by two hexadecimal digits"},
    };
    // Every row is checked with EXPECT, so one run reports all the rows that misbehave.
    for (const Refused& c : cases) {
        const TotpReading reading = ReadTotpText(c.Text);
        EXPECT_FALSE(reading) << c.Text;
        EXPECT_NE(reading.Refusal.find(c.Reason), std::string::npos) << c.Text << " -> " << reading.Refusal;
    }
}

TEST(TotpUri, AnAddressWrittenReadsBackToTheSameSetup)
{
    TotpSetup setup;
    setup.Secret = "GEZDGNBVGY3TQOJQ";
    setup.Digits = 7;
    setup.Period = 45;
    setup.Algorithm = TotpAlgorithm::Sha512;
    // The pairs hold characters a writer must escape: ':' that splits issuer from label, '&' that
    // separates parameters, '%' that starts an escape, '+' that reads back as a space, and
    // non-ASCII bytes. They also cover each mix of empty issuer and label.
    for (const auto& [issuer, label] : {std::pair{"Caf\xC3\xA9 & Co: 100%", "bob+1@example.com"}, std::pair{"", "x"},
                                        std::pair{"Only Issuer", ""}, std::pair{"", ""},
                                        // A colon of the label's own, with no issuer to stand before it.
                                        std::pair{"", "a:b"}, std::pair{"", ":"}}) {
        setup.Issuer = issuer;
        setup.Label = label;
        const std::string uri = FormatTotpUri(setup);
        const TotpReading reading = ReadTotpText(uri);
        ASSERT_TRUE(reading) << uri << ": " << reading.Refusal;
        EXPECT_EQ(reading.Setup->Secret, setup.Secret) << uri;
        EXPECT_EQ(reading.Setup->Digits, setup.Digits) << uri;
        EXPECT_EQ(reading.Setup->Period, setup.Period) << uri;
        EXPECT_EQ(reading.Setup->Algorithm, setup.Algorithm) << uri;
        EXPECT_EQ(reading.Setup->Issuer, setup.Issuer) << uri;
        EXPECT_EQ(reading.Setup->Label, setup.Label) << uri;
    }
}

TEST(TotpUri, WritesTheConventionalAddress)
{
    TotpSetup setup;
    setup.Secret = "JBFHX9CSUMMI2IFV";
    setup.Issuer = "ACME Co";
    setup.Label = "john@example.com";
    // The issuer appears both before the label's colon and as a parameter. The blank and '@' are
    // written as %20 and %40. The algorithm, digits and period are written out even at their
    // defaults.
    EXPECT_EQ(FormatTotpUri(setup), "otpauth://totp/ACME%20Co:john%40example.com?secret=JBFHX9CSUMMI2IFV&issuer=ACME%"
                                    "20Co&algorithm=SHA1&digits=6&period=30");
}

TEST(TotpUri, ParametersInQueryFormNameTheIssuerOnlyWhenThereIsOne)
{
    TotpSetup setup;
    // A default setup has no issuer, so no issuer parameter is written. The order here is digits,
    // period, algorithm, unlike the address.
    EXPECT_EQ(FormatTotpParameters(setup), "digits=6&period=30&algorithm=SHA1");
    setup.Digits = 8;
    setup.Period = 60;
    setup.Algorithm = TotpAlgorithm::Sha256;
    setup.Issuer = "A&B";
    // '&' is written as %26 so that it cannot split the issuer into a second parameter.
    EXPECT_EQ(FormatTotpParameters(setup), "digits=8&period=60&algorithm=SHA256&issuer=A%26B");
    const TotpReading reading = ReadTotpParameters("JBFHX9CSUMMI2IFV", FormatTotpParameters(setup));
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading.Setup->Issuer, "A&B");
    EXPECT_EQ(reading.Setup->Digits, 8u);
    EXPECT_EQ(reading.Setup->Algorithm, TotpAlgorithm::Sha256);
    // With no parameters the reading succeeds on the defaults; 12 digits lies outside 6 to 8 and
    // is refused.
    EXPECT_TRUE(ReadTotpParameters("JBFHX9CSUMMI2IFV", ""));
    EXPECT_FALSE(ReadTotpParameters("JBFHX9CSUMMI2IFV", "digits=12"));
}

} // namespace
} // namespace lk
