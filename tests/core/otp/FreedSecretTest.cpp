// Copies of a two-factor secret left in freed memory. While a test watches,
// every block freed through the C library (where operator delete and the
// one-time password library both end) is searched for the secret's text
// before it is given back: a copy that was not wiped is found there.
#include "core/otp/TotpCode.h"
#include "core/otp/TotpSetup.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>

extern "C" void __libc_free(void* block); // NOLINT(bugprone-reserved-identifier): the C library's own free

namespace {

std::atomic<bool> watching{false};
std::atomic<int> copiesFound{0};
// Outside the heap, so that the watch never finds itself.
char watchedText[64];
std::size_t watchedSize = 0;

} // namespace

extern "C" void free(void* block) // NOLINT(cppcoreguidelines-no-malloc)
{
    if (block != nullptr && watching.load()) {
        if (memmem(block, malloc_usable_size(block), watchedText, watchedSize) != nullptr) {
            copiesFound.fetch_add(1);
        }
    }
    __libc_free(block);
}

namespace lk {
namespace {

constexpr std::string_view kSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

// Counts the freed blocks holding the secret while it lives.
class FreedSecretWatch
{
public:
    FreedSecretWatch()
    {
        std::memcpy(watchedText, kSecret.data(), kSecret.size());
        watchedSize = kSecret.size();
        copiesFound = 0;
        watching = true;
    }
    ~FreedSecretWatch() { watching = false; }
    FreedSecretWatch(const FreedSecretWatch&) = delete;
    FreedSecretWatch& operator=(const FreedSecretWatch&) = delete;

    static int CopiesFound() { return copiesFound.load(); }
};

TEST(FreedSecret, TheWatchFindsAnUnwipedCopy)
{
    const FreedSecretWatch watch;
    {
        const std::string copy(kSecret);
    }
    EXPECT_GE(FreedSecretWatch::CopiesFound(), 1);
}

TEST(FreedSecret, ReadingAnAddressLeavesNoCopy)
{
    const std::string texts[] = {
        "otpauth://totp/Example:anna?secret=" + std::string(kSecret) + "&issuer=Example&digits=8",
        "otpauth://totp/Example:anna?issuer=Example&SECRET=" + std::string(kSecret) + "&period=60",
        std::string(kSecret),
    };
    for (const std::string& text : texts) {
        const FreedSecretWatch watch;
        {
            const TotpReading reading = ReadTotpText(text);
            ASSERT_TRUE(reading) << reading.Refusal;
        }
        EXPECT_EQ(FreedSecretWatch::CopiesFound(), 0) << text;
    }
}

TEST(FreedSecret, MakingACodeLeavesNoCopy)
{
    const TotpReading reading = ReadTotpText(kSecret);
    ASSERT_TRUE(reading) << reading.Refusal;
    const FreedSecretWatch watch;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ComputeTotpCode(*reading.Setup, 59 + 30 * i).has_value());
    }
    EXPECT_EQ(FreedSecretWatch::CopiesFound(), 0);
}

TEST(FreedSecret, KeepingAndReadingTheSecretInAnAccountLeavesNoCopy)
{
    const TotpReading reading = ReadTotpText(kSecret);
    ASSERT_TRUE(reading) << reading.Refusal;
    AccountRecord record;
    record.SlotCount = 3;
    const FreedSecretWatch watch;
    ASSERT_EQ(StoreTotpSecret(record, *reading.Setup), std::nullopt);
    {
        const TotpReading stored = ReadTotpSecret(record);
        ASSERT_TRUE(stored) << stored.Refusal;
    }
    EXPECT_EQ(FreedSecretWatch::CopiesFound(), 0);
}

} // namespace
} // namespace lk
