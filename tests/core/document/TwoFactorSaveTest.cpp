/*
 * Tests SaveTwoFactorSecret, which stores or removes an account's TOTP secret and reports Saved,
 * Unchanged, Refused or WriteFailed. Each test starts from an account stored as shown, then often
 * changes the disk version behind it. The save must build on what is on disk, so a use count,
 * password or comment written elsewhere survives. The shown account in memory must end up as what
 * was written. FileBytes and Reloaded read the account back through its stem.
 */
#include "core/document/TwoFactorSave.h"

#include "core/document/DocumentFixture.h"
#include "core/editor/EditorTexts.h"
#include "core/otp/TotpSlot.h"
#include "core/otp/TotpUri.h"

#include <gtest/gtest.h>

namespace lk {
namespace {

using test::MakeAccount;
using Outcome = TwoFactorSave::Outcome;

// Accepts an otpauth URI or a bare secret. On a refusal the test fails, but a default setup is
// returned so the test can go on.
TotpSetup SetupOf(std::string_view text)
{
    TotpReading reading = ReadTotpText(text);
    EXPECT_TRUE(reading) << reading.Refusal;
    return reading ? *reading.Setup : TotpSetup{};
}

class TwoFactorSaveTest : public test::DocumentFixture
{
protected:
    AccountRecord shown = MakeAccount({u"Bank", "bank.example", "me", "id-1", "pw", u"note", 3});
    // Members are initialized in declaration order, so shown exists before StoredAsShown writes it
    // and gives its stem.
    std::string stem = StoredAsShown(shown);

    std::vector<std::uint8_t> FileBytes() const { return test::ReadBytes(DataFolder() / (stem + ".dat")); }
    // value() throws if the stem no longer loads, which fails the test.
    AccountRecord Reloaded() { return LoadedStem(stem).value(); }
};

TEST_F(TwoFactorSaveTest, TheSecretIsWrittenWithTheAccountAndKeepsItsUses)
{
    // A Login elsewhere counted a use since the account was read.
    AccountRecord elsewhere = shown;
    // The disk now says 5 against the shown account's 3, and the save must keep the 5.
    elsewhere.UseCount = 5;
    ASSERT_TRUE(document->Store().SaveAccount(elsewhere));

    const TwoFactorSave saved =
        SaveTwoFactorSecret(*document, shown, SetupOf("otpauth://totp/Bank:me?secret=JBFHX9CSUMMI2IFV&issuer=Bank"));
    ASSERT_EQ(saved.outcome, Outcome::Saved);
    const AccountRecord reloaded = Reloaded();
    EXPECT_EQ(ReadTotpSecret(reloaded).Setup->Secret, "JBFHX9CSUMMI2IFV");
    // Four slots: the three login slots plus the secret's.
    EXPECT_EQ(reloaded.SlotCount, 4u);
    EXPECT_EQ(reloaded.UseCount, 5u);
    EXPECT_EQ(reloaded.Slots[kPasswordSlot].Value.view(), "pw");
    EXPECT_TRUE(HasTotpSecret(shown)) << "the shown account is the one written";
}

TEST_F(TwoFactorSaveTest, AChangeMadeElsewhereWhileTheSecretWasEnteredStays)
{
    // A sync brought a new password and comment while the dialog was open.
    AccountRecord elsewhere = shown;
    elsewhere.Slots[kPasswordSlot].Value = "new-pw";
    elsewhere.Comment = u"changed on the laptop";
    ASSERT_TRUE(document->Store().SaveAccount(elsewhere));

    for (const std::optional<TotpSetup>& setup :
         {std::optional(SetupOf("JBFHX9CSUMMI2IFV")), std::optional<TotpSetup>()}) {
        SCOPED_TRACE(setup ? "kept" : "removed");
        ASSERT_EQ(SaveTwoFactorSecret(*document, shown, setup).outcome, Outcome::Saved);
        const AccountRecord reloaded = Reloaded();
        EXPECT_EQ(HasTotpSecret(reloaded), setup.has_value());
        EXPECT_EQ(reloaded.Slots[kPasswordSlot].Value.view(), "new-pw");
        EXPECT_EQ(reloaded.Comment.view(), u"changed on the laptop");
        // shown takes the disk's password, because the in-memory account becomes the one written.
        EXPECT_EQ(shown.Slots[kPasswordSlot].Value.view(), "new-pw") << "the account in memory is what was written";
    }
}

TEST_F(TwoFactorSaveTest, RemovingWritesTheAccountBackWithoutIt)
{
    ASSERT_EQ(SaveTwoFactorSecret(*document, shown, SetupOf("JBFHX9CSUMMI2IFV")).outcome, Outcome::Saved);
    ASSERT_EQ(SaveTwoFactorSecret(*document, shown, std::nullopt).outcome, Outcome::Saved);
    const AccountRecord reloaded = Reloaded();
    EXPECT_FALSE(HasTotpSecret(reloaded));
    // Removing the secret drops the account back to its three login slots.
    EXPECT_EQ(reloaded.SlotCount, 3u);
    EXPECT_FALSE(HasTotpSecret(shown));
}

TEST_F(TwoFactorSaveTest, RemovingNothingWritesNothing)
{
    const auto before = FileBytes();
    // With no secret to remove, the result is Unchanged and the file keeps every byte.
    EXPECT_EQ(SaveTwoFactorSecret(*document, shown, std::nullopt).outcome, Outcome::Unchanged);
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(TwoFactorSaveTest, ASecretTheAccountCannotKeepIsRefusedWithItsReason)
{
    // The fourth slot already holds something of the user's own.
    shown.SlotCount = 4;
    // The user's own label and value in the fourth slot leave the secret nowhere to go. The save
    // is refused, nothing is written, the slot keeps 1234, and the reason is returned instead of
    // shown.
    shown.Slots[kTotpSlot].Label = "PIN";
    shown.Slots[kTotpSlot].Value = "1234";
    ASSERT_TRUE(document->Store().SaveAccount(shown));
    const auto before = FileBytes();

    const TwoFactorSave saved = SaveTwoFactorSecret(*document, shown, SetupOf("JBFHX9CSUMMI2IFV"));
    EXPECT_EQ(saved.outcome, Outcome::Refused);
    EXPECT_FALSE(saved.refusal.empty());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(shown.Slots[kTotpSlot].Value.view(), "1234");
    EXPECT_TRUE(desktop.messages.empty()) << "the caller shows the refusal where the secret was entered";
}

TEST_F(TwoFactorSaveTest, AFailedWriteIsShownAndKeepsTheAccount)
{
    // A broken data folder makes the write fail. One message beginning with the save-failed text
    // is shown, and shown keeps three slots and no secret.
    BreakDataFolder();
    EXPECT_EQ(SaveTwoFactorSecret(*document, shown, SetupOf("JBFHX9CSUMMI2IFV")).outcome, Outcome::WriteFailed);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_TRUE(desktop.messages.front().text.starts_with(kSaveFailedMessage));
    EXPECT_FALSE(HasTotpSecret(shown));
    EXPECT_EQ(shown.SlotCount, 3u);
}

} // namespace
} // namespace lk
