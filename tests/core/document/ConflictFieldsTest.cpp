// What the comparison of an account's versions says differs, and what it tells
// of a two-factor secret: whether each version has one and whether it is the
// same, never the secret.
#include "core/document/ConflictFields.h"

#include "core/otp/TotpSlot.h"

#include <gtest/gtest.h>
#include <optional>

namespace lk {
namespace {

// Every call builds the same record, so between versions made here only the two-factor secret can
// differ; the test expects StoreTotpSecret to return nothing, so a secret it refuses fails the
// case.
AccountRecord Forum(std::optional<std::string> secret)
{
    AccountRecord record;
    record.AccountName = u"Forum";
    record.Url = "https://forum.example";
    record.SlotCount = 3;
    record.Slots[kPasswordSlot].Value = "pw";
    if (secret) {
        TotpSetup setup;
        setup.Secret = *secret;
        EXPECT_EQ(StoreTotpSecret(record, setup), std::nullopt);
    }
    return record;
}

// One row of the table: secrets gives one version each, in order, and held is what
// TwoFactorOfVersions must return for them, one entry per version in the same order.
struct TwoFactorCase
{
    const char* name;
    std::vector<std::optional<std::string>> secrets; // one for each version
    std::vector<TwoFactorHeld> held;
};

class TwoFactorConflictTable : public ::testing::TestWithParam<TwoFactorCase>
{};

TEST_P(TwoFactorConflictTable, IsTheOnlyFieldThatDiffersAndTellsWhichVersionHasWhich)
{
    // Every version gets the same file name, so only its record tells the versions apart.
    AccountConflict conflict{"111", {}};
    for (const auto& secret : GetParam().secrets) {
        conflict.versions.push_back(AccountVersion{"111.dat", Forum(secret)});
    }
    // All versions come from Forum, so the two-factor field must be the only difference, however
    // many versions there are.
    EXPECT_EQ(DifferingFields(conflict), std::vector<AccountField>{AccountField::TwoFactor});
    EXPECT_EQ(TwoFactorOfVersions(conflict), GetParam().held);
}

constexpr const char* kSecret = "JBFHX9CSUMMI2IFV";
constexpr const char* kOtherSecret = "KRSXG5CTMVRXEZLU";

// The rows expect Set for the earliest version that has a secret and Another for a different
// secret: in threeVersions the first version has none, the second is Set and the third, with
// another secret, is Another.
INSTANTIATE_TEST_SUITE_P(
    ConflictFields, TwoFactorConflictTable,
    ::testing::Values(
        TwoFactorCase{"addedInTheCopy", {std::nullopt, kSecret}, {TwoFactorHeld::NotSet, TwoFactorHeld::Set}},
        TwoFactorCase{"removedInTheCopy", {kSecret, std::nullopt}, {TwoFactorHeld::Set, TwoFactorHeld::NotSet}},
        TwoFactorCase{"anotherSecret", {kSecret, kOtherSecret}, {TwoFactorHeld::Set, TwoFactorHeld::Another}},
        TwoFactorCase{"threeVersions",
                      {std::nullopt, kOtherSecret, kSecret},
                      {TwoFactorHeld::NotSet, TwoFactorHeld::Set, TwoFactorHeld::Another}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both versions carry kSecret, so only the comment differs and both are reported Set.
TEST(ConflictFieldsTest, TheSameSecretIsNoDifference)
{
    AccountRecord changed = Forum(kSecret);
    changed.Comment = u"changed on the laptop";
    const AccountConflict conflict{"111", {{"111.dat", Forum(kSecret)}, {"copy.dat", changed}}};
    EXPECT_EQ(DifferingFields(conflict), std::vector<AccountField>{AccountField::Comment});
    EXPECT_EQ(TwoFactorOfVersions(conflict), (std::vector<TwoFactorHeld>{TwoFactorHeld::Set, TwoFactorHeld::Set}));
}

} // namespace
} // namespace lk
