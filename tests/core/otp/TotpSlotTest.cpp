/*
 * Tests keeping a two-factor setup in an account's fourth slot, index 3. StoreTotpSecret writes
 * the label "TOTP", the upper-cased secret as value and the other settings as a query in Name, and
 * raises SlotCount to 4. ReadTotpSecret parses them back, and RemoveTotpSecret restores the record
 * as it was. A refusal returns a message and leaves the record unchanged. The secret counts only
 * while slot 3 is within SlotCount.
 */
#include "core/otp/TotpSlot.h"

#include "core/otp/TotpUri.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

// The three form fields are filled, the password slot is flagged 1, and SlotCount is set as given.
AccountRecord FormAccount(std::uint32_t slotCount)
{
    AccountRecord record;
    record.AccountName = u"Mail";
    record.Kind = kKindSaved;
    record.SlotCount = slotCount;
    record.Slots[kPasswordSlot].Flag = 1;
    record.Slots[kPasswordSlot].Value = "pw";
    record.Slots[kUserNameSlot].Value = "alice";
    record.Slots[kAccountIdSlot].Value = "id-7";
    return record;
}

TotpSetup ExampleSetup(const std::string& issuer = "Example")
{
    // The secret is given in lower case; the stored value is upper case, so storing normalizes it.
    TotpReading reading = ReadTotpText("otpauth://totp/x?secret=jbakq3syrdoz7pza&digits=8&period=60&issuer=" + issuer);
    EXPECT_TRUE(reading) << reading.Refusal;
    return reading.Setup.value_or(TotpSetup());
}

TEST(TotpSlot, KeepsTheSecretInTheFourthSlot)
{
    AccountRecord record = FormAccount(3);
    ASSERT_FALSE(HasTotpSecret(record));
    ASSERT_EQ(StoreTotpSecret(record, ExampleSetup("Ex ample")), std::nullopt);
    EXPECT_TRUE(HasTotpSecret(record));
    EXPECT_EQ(record.SlotCount, 4u);
    EXPECT_EQ(record.Slots[3].Label.view(), "TOTP");
    EXPECT_EQ(record.Slots[3].Value.view(), "JBFHX9CSUMMI2IFV");
    // The settings are written in a fixed order, and algorithm=SHA1 appears although the address
    // didn't give it. The issuer's space is written as %20.
    EXPECT_EQ(record.Slots[3].Name.view(), "digits=8&period=60&algorithm=SHA1&issuer=Ex%20ample");
    // 3 is also the SlotCount the account had before storing.
    EXPECT_EQ(record.Slots[3].Flag, 3);

    const TotpReading read = ReadTotpSecret(record);
    ASSERT_TRUE(read) << read.Refusal;
    EXPECT_EQ(read.Setup->Secret, "JBFHX9CSUMMI2IFV");
    EXPECT_EQ(read.Setup->Digits, 8u);
    EXPECT_EQ(read.Setup->Period, 60u);
    EXPECT_EQ(read.Setup->Issuer, "Ex ample");
}

TEST(TotpSlot, RemovingGivesBackTheAccountAsItWasBefore)
{
    for (const std::uint32_t count : {1u, 2u, 3u, 4u}) {
        const AccountRecord before = FormAccount(count);
        AccountRecord record = before;
        ASSERT_EQ(StoreTotpSecret(record, ExampleSetup()), std::nullopt) << count;
        // Replacing its own secret is allowed, and removing afterwards still restores the count
        // from before the first store, not 4.
        ASSERT_EQ(StoreTotpSecret(record, ExampleSetup("Replaced")), std::nullopt) << count;
        ASSERT_TRUE(RemoveTotpSecret(record)) << count;
        EXPECT_EQ(record.SlotCount, count);
        EXPECT_TRUE(IsSameAccount(record, before)) << count;
        for (std::size_t i = 0; i < kSlotCount; ++i) {
            // Every field of every slot is compared, so nothing written into slot 3 may remain
            // after removal.
            EXPECT_EQ(record.Slots[i].Flag, before.Slots[i].Flag) << count;
            EXPECT_EQ(record.Slots[i].Name, before.Slots[i].Name) << count;
            EXPECT_EQ(record.Slots[i].Label, before.Slots[i].Label) << count;
            EXPECT_EQ(record.Slots[i].Value, before.Slots[i].Value) << count;
        }
        // With no secret left, removing again returns false.
        EXPECT_FALSE(RemoveTotpSecret(record));
    }
}

TEST(TotpSlot, AnAccountWhoseCountBeforeIsUnknownKeepsTheFormsThreeBoxes)
{
    // Neither an account that had no login field (listed while it had the
    // secret) nor one from a file that does not say vanishes from the trees.
    for (const std::int32_t flag : {0, -1, 9}) {
        AccountRecord record = FormAccount(0);
        ASSERT_EQ(StoreTotpSecret(record, ExampleSetup()), std::nullopt);
        // Overwriting the flag with 0, -1 or 9 leaves the earlier count unknown. Removal then
        // gives 3, so the three form fields stay counted.
        record.Slots[3].Flag = flag;
        ASSERT_TRUE(RemoveTotpSecret(record));
        EXPECT_EQ(record.SlotCount, 3u) << flag;
    }
}

TEST(TotpSlot, ARefusalChangesNothing)
{
    // 100 characters are too long for the issuer. Below, 64 'A's are one more than the 63 a secret
    // may have, and 10 digits are outside 6 to 8.
    const std::string longIssuer(100, 'I');
    AccountRecord occupied = FormAccount(4);
    occupied.Slots[3].Label = "PIN";
    occupied.Slots[3].Value = "1234";

    const struct
    {
        AccountRecord Record;
        TotpSetup Setup;
        const char* Reason;
    } cases[] = {
        {FormAccount(3), ExampleSetup(longIssuer), "The issuer's name is too long"},
        {occupied, ExampleSetup(), "already holds other data"},
        {FormAccount(3),
         [] {
             TotpSetup s = ExampleSetup();
             s.Secret = std::string(64, 'A');
             return s;
         }(),
         "an account holds at most 63"},
        {FormAccount(3),
         [] {
             TotpSetup s = ExampleSetup();
             s.Secret.clear();
             return s;
         }(),
         "The secret is empty."},
        {FormAccount(3),
         [] {
             TotpSetup s = ExampleSetup();
             s.Digits = 10;
             return s;
         }(),
         "must be 6, 7 or 8"},
    };
    for (const auto& c : cases) {
        AccountRecord record = c.Record;
        const auto refusal = StoreTotpSecret(record, c.Setup);
        ASSERT_TRUE(refusal.has_value()) << c.Reason;
        EXPECT_NE(refusal->find(c.Reason), std::string::npos) << *refusal;
        // After each refusal the count and slot 3 are exactly as before.
        EXPECT_EQ(record.SlotCount, c.Record.SlotCount);
        EXPECT_EQ(record.Slots[3].Label, c.Record.Slots[3].Label);
        EXPECT_EQ(record.Slots[3].Value, c.Record.Slots[3].Value);
    }
}

TEST(TotpSlot, DataInTheFourthSlotIsKeptWhateverTheCount)
{
    // Every file and line carries the fourth slot, and a Save of the form
    // keeps it beyond the count: an account from an older program may hold
    // something there that it does not count.
    for (const std::uint32_t count : {0u, 1u, 2u, 3u, 4u}) {
        // From count 0 to 4, slot 3 is checked for other data whether it is counted or not, so a
        // PIN kept there is never overwritten.
        AccountRecord record = FormAccount(count);
        record.Slots[3].Label = "PIN";
        record.Slots[3].Value = "1234";
        const auto refusal = StoreTotpSecret(record, ExampleSetup());
        ASSERT_TRUE(refusal.has_value()) << count;
        EXPECT_NE(refusal->find("already holds other data"), std::string::npos) << *refusal;
        EXPECT_EQ(record.Slots[3].Value.view(), "1234") << count;
        EXPECT_EQ(record.SlotCount, count);
    }
}

TEST(TotpSlot, AnOldSecretBeyondTheCountMayBeReplaced)
{
    AccountRecord record = FormAccount(3);
    ASSERT_EQ(StoreTotpSecret(record, ExampleSetup()), std::nullopt);
    // Dropping the count back to 3 leaves the old TOTP data beyond the count. Unlike the PIN, it
    // may be replaced, and storing raises the count again.
    record.SlotCount = 3;
    EXPECT_EQ(StoreTotpSecret(record, ExampleSetup("Other")), std::nullopt);
    EXPECT_TRUE(HasTotpSecret(record));
}

TEST(TotpSlot, OnlyASecretInASlotInUseCounts)
{
    AccountRecord record = FormAccount(3);
    ASSERT_EQ(StoreTotpSecret(record, ExampleSetup()), std::nullopt);
    record.SlotCount = 3;
    // The data is still in slot 3, but outside the count it is not taken as a secret.
    EXPECT_FALSE(HasTotpSecret(record));
    EXPECT_EQ(ReadTotpSecret(record).Refusal, "The account has no two-factor secret.");
}

TEST(TotpSlot, DamagedSettingsAreReportedNotGuessed)
{
    AccountRecord record = FormAccount(3);
    ASSERT_EQ(StoreTotpSecret(record, ExampleSetup()), std::nullopt);
    // A stored digits=4 is reported, not corrected. An empty Name reads without error, and a bad
    // secret gets its own message.
    record.Slots[3].Name = "digits=4";
    EXPECT_NE(ReadTotpSecret(record).Refusal.find("two-factor settings are damaged"), std::string::npos);
    record.Slots[3].Name = "";
    EXPECT_TRUE(ReadTotpSecret(record));
    record.Slots[3].Value = "not base32!";
    EXPECT_NE(ReadTotpSecret(record).Refusal.find("two-factor secret is damaged"), std::string::npos);
}

} // namespace
} // namespace lk
