// The sites an account may be filled into without asking: kept with the store,
// sealed with its data key, so that the file tells nobody which sites the user
// has accounts for, and carried along when a change of master password
// replaces the key.
#include "core/browser/FillPermissions.h"

#include "core/protect/ProtectionKeyFile.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace lk::test {
namespace {

// Two sites with different stems and origins; kMail carries a non-default port, so origins are
// compared with their port.
const AllowedSite kBank{"300000001234", "https://bank.example"};
const AllowedSite kMail{"300000005678", "https://mail.example:8443"};

// A fresh random data key; each call gives another key.
SecretBuffer NewKeyBytes()
{
    auto key = ProtectionKeyFile::NewDataKey();
    EXPECT_TRUE(key.has_value());
    return std::move(*key);
}

// StoreKey::Hold takes its buffer by value, so the fixture keeps keyBytes and hands out copies to
// hold the same key again, under the same id or another.
SecretBuffer CopyOf(const SecretBuffer& key)
{
    auto copy = SecretBuffer::CopyOf(key.bytes());
    EXPECT_TRUE(copy.has_value());
    return std::move(*copy);
}

// Holding the same bytes and id again stands for reopening the store.
StoreKey Hold(const SecretBuffer& key, const StoreId& id)
{
    auto held = StoreKey::Hold(CopyOf(key), id);
    EXPECT_TRUE(held.has_value());
    return std::move(*held);
}

// A plain byte search, used to show that a stem or host never appears unsealed in the file.
bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class FillPermissionsTest : public testing::Test
{
protected:
    // The permissions file is written into this folder, so it must exist first.
    void SetUp() override { std::filesystem::create_directories(data); }

    TempFolder temp;
    // Members initialize in declaration order, and key is built from keyBytes and id declared
    // above it; reordering these lines would build key from members that are not yet set.
    std::filesystem::path data = temp.folders().data;
    StoreId id = ProtectionKeyFile::NewId();
    SecretBuffer keyBytes = NewKeyBytes();
    StoreKey key = Hold(keyBytes, id);
};

TEST_F(FillPermissionsTest, ARememberedSiteIsAllowedForThatAccountAndOriginAlone)
{
    // Only the exact stem and origin pair is allowed: another scheme of the same host, or another
    // account on the same origin, is not.
    const FillPermissions permissions(data, key);
    EXPECT_FALSE(permissions.Allows(kBank.stem, kBank.origin));
    ASSERT_TRUE(permissions.RememberSite(kBank));

    EXPECT_TRUE(permissions.Allows(kBank.stem, kBank.origin));
    EXPECT_FALSE(permissions.Allows(kBank.stem, "http://bank.example"));
    EXPECT_FALSE(permissions.Allows(kMail.stem, kBank.origin));
}

TEST_F(FillPermissionsTest, AForgottenSiteAsksAgainAndTheOthersStay)
{
    const FillPermissions permissions(data, key);
    ASSERT_TRUE(permissions.RememberSite(kBank));
    ASSERT_TRUE(permissions.RememberSite(kMail));
    ASSERT_TRUE(permissions.ForgetSite(kBank));

    EXPECT_FALSE(permissions.Allows(kBank.stem, kBank.origin));
    // Sites lists what remains after forgetting, so forgetting one entry leaves the others in the
    // file.
    EXPECT_EQ(permissions.Sites(), std::vector<AllowedSite>{kMail});
}

TEST_F(FillPermissionsTest, TheFileNamesNeitherAccountNorSiteAndOpensAgainWithTheStoresKey)
{
    ASSERT_TRUE(FillPermissions(data, key).RememberSite(kBank));

    // The sealed file holds neither the stem nor the host in plain bytes.
    const std::vector<std::uint8_t> bytes = ReadBytes(data / FillPermissions::kFileName);
    EXPECT_FALSE(Contains(bytes, kBank.stem));
    EXPECT_FALSE(Contains(bytes, "bank.example"));
    // AccountFileBytes comes back empty for the folder, so the permissions file is not mistaken
    // for an account file.
    EXPECT_TRUE(AccountFileBytes(data).empty()) << "not taken for an account file";
    const StoreKey reopened = Hold(keyBytes, id);
    EXPECT_TRUE(FillPermissions(data, reopened).Allows(kBank.stem, kBank.origin));
}

TEST_F(FillPermissionsTest, AnotherStoresKeyOrADamagedFileAllowsNothing)
{
    ASSERT_TRUE(FillPermissions(data, key).RememberSite(kBank));
    // The same key bytes under another store id read nothing, so the store id takes part in
    // sealing as well as the key bytes.
    const StoreKey otherStore = Hold(keyBytes, ProtectionKeyFile::NewId());
    EXPECT_TRUE(FillPermissions(data, otherStore).Sites().empty());

    std::vector<std::uint8_t> bytes = ReadBytes(data / FillPermissions::kFileName);
    // Flipping one bit of the last byte makes the file fail to open, and then nothing is allowed.
    bytes.back() ^= 1;
    WriteBytes(data / FillPermissions::kFileName, bytes);
    EXPECT_FALSE(FillPermissions(data, key).Allows(kBank.stem, kBank.origin));
}

TEST_F(FillPermissionsTest, AChangeOfDataKeyResealsTheSitesUnderTheNewKey)
{
    ASSERT_TRUE(FillPermissions(data, key).RememberSite(kBank));
    const SecretBuffer newBytes = NewKeyBytes();
    // During a change of master password, the held key carries the new bytes and the retiring old
    // ones, so the file sealed under the old key still reads.
    auto during = StoreKey::HoldWithRetiring(CopyOf(newBytes), CopyOf(keyBytes), id, ProtectionKeyFile::NewId());
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(FillPermissions(data, *during).Allows(kBank.stem, kBank.origin)) << "read with the retiring key";

    // Reseals the file under the new key, after which only the new key opens it.
    ASSERT_TRUE(FillPermissions(data, *during).ResealUnderNewKey());

    const StoreKey after = Hold(newBytes, id);
    EXPECT_TRUE(FillPermissions(data, after).Allows(kBank.stem, kBank.origin));
    EXPECT_FALSE(FillPermissions(data, key).Allows(kBank.stem, kBank.origin)) << "the old key opens nothing";
}

} // namespace
} // namespace lk::test
