/*
 * Tests ProtectionKeyFile, which wraps a 32-byte data key under an Argon2id key derived from a
 * password into a 232-byte file. In order, the file holds a marker, a version, an algorithm
 * number, passes, memory, salt, store id, key id, key count, a zero field, nonce, ciphertext and
 * tag, and a BLAKE2b checksum of the first 200 bytes. Wraps use KeyDerivationCost::Least so each
 * costs little. Unwrap must tell WrongPassword from Damaged: out-of-bounds fields or a broken
 * checksum count as damage, while a failed decryption with a whole checksum counts as a wrong
 * password. Further tests cover the first format, a file holding an old key during a key change,
 * rewrapping with the derived key, and how the file is written and read on disk.
 */
#include "core/protect/ProtectionKeyFile.h"

#include "support/FirstFormatKeyFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

namespace lk {
namespace {

using Outcome = ProtectionKeyFile::Outcome;
using Bytes = std::vector<std::uint8_t>;

SecretBuffer Password(std::string_view text)
{
    // On failure the password is an empty buffer.
    auto buffer = SecretBuffer::CopyOf(text);
    return buffer ? std::move(*buffer) : SecretBuffer();
}

SecretBuffer DataKey()
{
    // On failure an empty buffer comes back, which the 32-byte size check in NewDataKeysAreRandom
    // would catch.
    auto key = ProtectionKeyFile::NewDataKey();
    return key ? std::move(*key) : SecretBuffer();
}

// A key file as tests make them: the cheapest derivation, so each costs microseconds.
struct WrappedKey
{
    // Declared first so it is initialized before the constructor body wraps it.
    SecretBuffer dataKey = DataKey();
    Bytes bytes;

    explicit WrappedKey(std::string_view password)
    {
        const auto file = ProtectionKeyFile::Wrap(dataKey, Password(password), KeyDerivationCost::Least());
        EXPECT_TRUE(file.has_value());
        if (file) {
            const auto encoded = file->Encode();
            bytes.assign(encoded.begin(), encoded.end());
        }
    }
};

std::uint64_t Number(const Bytes& bytes, std::size_t offset, std::size_t width)
{
    // Little-endian: bytes {2, 0, 0, 0} at offset 16 with width 4 give 2.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= static_cast<std::uint64_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

void PutNumber(Bytes& bytes, std::size_t offset, std::uint64_t value, std::size_t width)
{
    // The inverse of Number: the low byte is written first, over exactly width bytes.
    for (std::size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Makes the checksum fit the changed bytes again, as a deliberate change would.
void Reseal(Bytes& bytes)
{
    // The checksum is the last 32 bytes and covers everything before them: bytes 0 to 199 of a
    // 232-byte file.
    const std::size_t covered = bytes.size() - 32;
    crypto_generichash(bytes.data() + covered, 32, bytes.data(), covered, nullptr, 0);
}

template <std::size_t N> std::array<std::uint8_t, N> BytesAt(const Bytes& bytes, std::size_t offset)
{
    std::array<std::uint8_t, N> out{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), N, out.begin());
    return out;
}

TEST(ProtectionKeyFile, TheRightPasswordUnwrapsTheDataKey)
{
    const WrappedKey key("correct horse");
    const auto unwrapped = ProtectionKeyFile::Unwrap(key.bytes, Password("correct horse"));
    ASSERT_EQ(unwrapped.outcome, Outcome::Unlocked);
    ASSERT_TRUE(unwrapped.dataKey.has_value());
    EXPECT_TRUE(SameSecret(*unwrapped.dataKey, key.dataKey));
}

TEST(ProtectionKeyFile, TheFileFollowsItsLayout)
{
    const WrappedKey key("pw");
    // 200 bytes of content and a 32-byte checksum.
    ASSERT_EQ(key.bytes.size(), 232u);
    EXPECT_EQ(std::string(key.bytes.begin(), key.bytes.begin() + 16), "__LedgerKeeperK_");
    EXPECT_EQ(Number(key.bytes, 16, 4), 2u);
    EXPECT_EQ(Number(key.bytes, 20, 4), 2u); // Argon2id 1.3
    EXPECT_EQ(Number(key.bytes, 24, 8), KeyDerivationCost::Least().passes);
    EXPECT_EQ(Number(key.bytes, 32, 8), KeyDerivationCost::Least().memory);
    // One wrapped key, followed by a field that must be zero.
    EXPECT_EQ(Number(key.bytes, 88, 4), 1u);
    EXPECT_EQ(Number(key.bytes, 92, 4), 0u);
    std::array<std::uint8_t, 32> sum{};
    crypto_generichash(sum.data(), sum.size(), key.bytes.data(), 200, nullptr, 0);
    EXPECT_TRUE(std::equal(sum.begin(), sum.end(), key.bytes.begin() + 200));
    // The data key itself is nowhere in the file.
    const auto raw = key.dataKey.bytes();
    // The wrapped data key must not appear in plain anywhere in the file.
    EXPECT_EQ(std::search(key.bytes.begin(), key.bytes.end(), raw.begin(), raw.end()), key.bytes.end());
    const auto parsed = ProtectionKeyFile::Parse(key.bytes);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Cost(), KeyDerivationCost::Least());
    EXPECT_EQ(parsed->Version(), 2u);
    // The store id is held at 56 and the key id at 72, each 16 bytes.
    EXPECT_EQ(parsed->Id(), (BytesAt<16>(key.bytes, 56)));
    EXPECT_EQ(parsed->KeyId(), (BytesAt<16>(key.bytes, 72)));
    EXPECT_FALSE(parsed->HoldsRetiringKey());
    const auto unwrapped = parsed->Unwrap(Password("pw"));
    ASSERT_EQ(unwrapped.outcome, Outcome::Unlocked);
    EXPECT_EQ(unwrapped.storeId, parsed->Id());
    EXPECT_EQ(unwrapped.keyId, parsed->KeyId());
    EXPECT_FALSE(unwrapped.retiringKey.has_value());
}

TEST(ProtectionKeyFile, TwoWrapsOfOneKeyShareNoIdSaltNonceOrCiphertext)
{
    const SecretBuffer dataKey = DataKey();
    const auto a = ProtectionKeyFile::Wrap(dataKey, Password("pw"), KeyDerivationCost::Least());
    const auto b = ProtectionKeyFile::Wrap(dataKey, Password("pw"), KeyDerivationCost::Least());
    ASSERT_TRUE(a && b);
    const auto x = a->Encode();
    const auto y = b->Encode();
    // Salt, store id, key id, nonce, and ciphertext with tag: each is drawn fresh on each wrap,
    // even for the same key and password.
    for (const auto& [from, to] : {std::pair{40, 56}, {56, 72}, {72, 88}, {96, 120}, {120, 200}}) {
        EXPECT_FALSE(std::equal(x.begin() + from, x.begin() + to, y.begin() + from)) << "bytes from " << from;
    }
}

TEST(ProtectionKeyFile, AFileOfTheFirstFormatStillOpensAndNamesItsStoreByItsSalt)
{
    const SecretBuffer dataKey = DataKey();
    // A first-format file, built by the test support code.
    const Bytes bytes = test::FirstFormatKeyFile(dataKey, Password("pw"));
    const auto file = ProtectionKeyFile::Parse(bytes);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->Version(), 1u);
    EXPECT_EQ(file->Id(), (BytesAt<16>(bytes, 40)));
    // In the first format the salt at 40 stands for both the store id and the key id.
    EXPECT_EQ(file->KeyId(), (BytesAt<16>(bytes, 40)));
    // Encoding does not convert the file to the current format.
    EXPECT_EQ(file->Encode(), bytes) << "written back as it was";
    const auto unwrapped = file->Unwrap(Password("pw"));
    ASSERT_EQ(unwrapped.outcome, Outcome::Unlocked);
    EXPECT_TRUE(SameSecret(*unwrapped.dataKey, dataKey));
    EXPECT_EQ(unwrapped.storeId, file->Id());
    EXPECT_EQ(ProtectionKeyFile::Unwrap(bytes, Password("other")).outcome, Outcome::WrongPassword);
    Bytes damaged = bytes;
    damaged[60] ^= 1;
    EXPECT_EQ(ProtectionKeyFile::Unwrap(damaged, Password("pw")).outcome, Outcome::Damaged);
    damaged = bytes;
    // Byte 159 lies in this format's checksum, so the file still unlocks.
    damaged[159] ^= 1;
    EXPECT_EQ(ProtectionKeyFile::Unwrap(damaged, Password("pw")).outcome, Outcome::Unlocked) << "the checksum alone";
}

TEST(ProtectionKeyFile, WhileTheDataKeyIsReplacedTheFileHoldsBothKeys)
{
    const SecretBuffer newKey = DataKey();
    const SecretBuffer oldKey = DataKey();
    const StoreId store = ProtectionKeyFile::NewId();
    const DataKeyId keyId = ProtectionKeyFile::NewId();
    // Passing the old key makes the file hold it as the retiring key, and the count field becomes
    // 2.
    const auto during = ProtectionKeyFile::Wrap(ProtectionKeyFile::Keys{newKey, store, keyId, &oldKey}, Password("pw"),
                                                KeyDerivationCost::Least());
    ASSERT_TRUE(during.has_value());
    EXPECT_TRUE(during->HoldsRetiringKey());
    const auto bytes = during->Encode();
    EXPECT_EQ(Number(bytes, 88, 4), 2u);
    auto unwrapped = ProtectionKeyFile::Unwrap(bytes, Password("pw"));
    ASSERT_EQ(unwrapped.outcome, Outcome::Unlocked);
    EXPECT_TRUE(SameSecret(*unwrapped.dataKey, newKey));
    ASSERT_TRUE(unwrapped.retiringKey.has_value());
    EXPECT_TRUE(SameSecret(*unwrapped.retiringKey, oldKey));
    EXPECT_EQ(unwrapped.storeId, store);
    EXPECT_EQ(unwrapped.keyId, keyId);

    // Wrapped again without the old key, with the key the unwrap derived: same
    // salt and cost, a fresh nonce, the same ids.
    ASSERT_TRUE(unwrapped.wrappingKey);
    const auto after =
        during->WrapAgain(ProtectionKeyFile::Keys{newKey, store, keyId, nullptr}, *unwrapped.wrappingKey);
    ASSERT_TRUE(after.has_value());
    const auto afterBytes = after->Encode();
    EXPECT_TRUE(std::equal(bytes.begin() + 40, bytes.begin() + 56, afterBytes.begin() + 40));
    EXPECT_FALSE(std::equal(bytes.begin() + 96, bytes.begin() + 120, afterBytes.begin() + 96));
    const auto last = ProtectionKeyFile::Unwrap(afterBytes, Password("pw"));
    ASSERT_EQ(last.outcome, Outcome::Unlocked);
    EXPECT_TRUE(SameSecret(*last.dataKey, newKey));
    EXPECT_FALSE(last.retiringKey.has_value());
    EXPECT_EQ(last.keyId, keyId);
}

TEST(ProtectionKeyFile, NewDataKeysAreRandom)
{
    const SecretBuffer a = DataKey();
    const SecretBuffer b = DataKey();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_FALSE(SameSecret(a, b));
}

class WrongPasswordTable : public ::testing::TestWithParam<std::string_view>
{};

TEST_P(WrongPasswordTable, IsToldApartFromDamage)
{
    const WrappedKey key("Correct Horse");
    const auto unwrapped = ProtectionKeyFile::Unwrap(key.bytes, Password(GetParam()));
    EXPECT_EQ(unwrapped.outcome, Outcome::WrongPassword);
    EXPECT_FALSE(unwrapped.dataKey.has_value());
}

// Each differs from the right password by case, a space, a newline, a missing character, or
// everything.
INSTANTIATE_TEST_SUITE_P(ProtectionKeyFile, WrongPasswordTable,
                         ::testing::Values("", "correct horse", "Correct Horse ", "Correct Hors", " Correct Horse",
                                           "Correct Horse\n", "CORRECT HORSE"));

// Every single byte changed, whatever the change, is found: by the bounds, by
// the wrapping, or, once the wrapping has failed, by the checksum. A changed
// byte of the checksum alone leaves a file that opens.
TEST(ProtectionKeyFile, EveryChangedByteButTheChecksumsMakesTheFileDamaged)
{
    const WrappedKey key("pw");
    // 232 positions times 3 masks make 696 unwraps, each cheap because of the least derivation
    // cost.
    for (std::size_t i = 0; i < key.bytes.size(); ++i) {
        for (const std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes bytes = key.bytes;
            bytes[i] ^= mask;
            const auto unwrapped = ProtectionKeyFile::Unwrap(bytes, Password("pw"));
            // Bytes from 200 on are the checksum alone. The file still unlocks, Parse reports the
            // checksum broken, and Encode writes a recomputed checksum that restores the original
            // bytes.
            if (i >= 200) {
                EXPECT_EQ(unwrapped.outcome, Outcome::Unlocked) << "byte " << i << " mask " << int(mask);
                EXPECT_TRUE(unwrapped.dataKey && SameSecret(*unwrapped.dataKey, key.dataKey));
                const auto parsed = ProtectionKeyFile::Parse(bytes);
                ASSERT_TRUE(parsed.has_value());
                EXPECT_FALSE(parsed->ChecksumIntact());
                EXPECT_EQ(parsed->Encode(), key.bytes) << "mended";
            } else {
                EXPECT_EQ(unwrapped.outcome, Outcome::Damaged) << "byte " << i << " mask " << int(mask);
                EXPECT_FALSE(unwrapped.dataKey.has_value());
            }
        }
    }
}

TEST(ProtectionKeyFile, ADamagedChecksumWithAWrongPasswordIsDamage)
{
    const WrappedKey key("pw");
    Bytes bytes = key.bytes;
    // With the checksum broken, a failed decryption cannot be put down to the password, so the
    // result is Damaged.
    bytes.back() ^= 1;
    EXPECT_EQ(ProtectionKeyFile::Unwrap(bytes, Password("other")).outcome, Outcome::Damaged);
}

struct ResealedCase
{
    const char* name;
    std::size_t offset;
    std::size_t width;
    std::uint64_t value;
    Outcome outcome;
};

class ResealedTable : public ::testing::TestWithParam<ResealedCase>
{};

// A field changed on purpose, with the checksum made to fit: what is out of
// bounds or unknown is Damaged; what is in bounds no longer unwraps, since the
// parameters are the associated data and the input of the derivation.
TEST_P(ResealedTable, ChangedFieldsNeverUnwrap)
{
    const ResealedCase& c = GetParam();
    const WrappedKey key("pw");
    Bytes bytes = key.bytes;
    PutNumber(bytes, c.offset, c.value, c.width);
    // The checksum is made to fit, so only the field's own value decides the outcome.
    Reseal(bytes);
    EXPECT_EQ(ProtectionKeyFile::Unwrap(bytes, Password("pw")).outcome, c.outcome);
}

// Unknown versions or algorithm, zero or too many passes, memory too large or too small, key
// counts other than 1 or 2, and a nonzero reserved field are Damaged. In-bound passes (2) or
// memory (16384), and any change to salt, ids, a valid count of 2, nonce, ciphertext or tag,
// derive or decrypt differently and read as WrongPassword.
INSTANTIATE_TEST_SUITE_P(ProtectionKeyFile, ResealedTable,
                         ::testing::Values(ResealedCase{"laterVersion", 16, 4, 3, Outcome::Damaged},
                                           ResealedCase{"firstVersionAtThisSize", 16, 4, 1, Outcome::Damaged},
                                           ResealedCase{"versionZero", 16, 4, 0, Outcome::Damaged},
                                           ResealedCase{"argon2i", 20, 4, 1, Outcome::Damaged},
                                           ResealedCase{"noPasses", 24, 8, 0, Outcome::Damaged},
                                           ResealedCase{"passesFarAboveTuning", 24, 8, 64, Outcome::Damaged},
                                           ResealedCase{"tooManyPasses", 24, 8, 1000, Outcome::Damaged},
                                           ResealedCase{"tooMuchMemory", 32, 8, 1ULL << 40, Outcome::Damaged},
                                           ResealedCase{"aGibibyteOfMemory", 32, 8, 1ULL << 30, Outcome::Damaged},
                                           ResealedCase{"tooLittleMemory", 32, 8, 1024, Outcome::Damaged},
                                           ResealedCase{"threeKeys", 88, 4, 3, Outcome::Damaged},
                                           ResealedCase{"noKeys", 88, 4, 0, Outcome::Damaged},
                                           ResealedCase{"notZero", 92, 4, 1, Outcome::Damaged},
                                           ResealedCase{"otherPasses", 24, 8, 2, Outcome::WrongPassword},
                                           ResealedCase{"otherMemory", 32, 8, 16384, Outcome::WrongPassword},
                                           ResealedCase{"otherSalt", 40, 8, 12345, Outcome::WrongPassword},
                                           ResealedCase{"otherStoreId", 56, 8, 12345, Outcome::WrongPassword},
                                           ResealedCase{"otherKeyId", 72, 8, 12345, Outcome::WrongPassword},
                                           ResealedCase{"twoKeys", 88, 4, 2, Outcome::WrongPassword},
                                           ResealedCase{"otherNonce", 96, 8, 12345, Outcome::WrongPassword},
                                           ResealedCase{"otherCiphertext", 120, 8, 12345, Outcome::WrongPassword},
                                           ResealedCase{"otherTag", 184, 8, 12345, Outcome::WrongPassword}),
                         [](const auto& info) { return std::string(info.param.name); });

class SizeTable : public ::testing::TestWithParam<std::size_t>
{};

TEST_P(SizeTable, AFileOfAnotherSizeIsDamaged)
{
    const WrappedKey key("pw");
    Bytes bytes = key.bytes;
    // Cut, or padded with zeroes: a file of any size but 232 among these does not unlock.
    bytes.resize(GetParam(), 0);
    EXPECT_EQ(ProtectionKeyFile::Unwrap(bytes, Password("pw")).outcome, Outcome::Damaged);
}

INSTANTIATE_TEST_SUITE_P(ProtectionKeyFile, SizeTable, ::testing::Values(0, 1, 16, 128, 159, 160, 161, 231, 233, 320));

TEST(ProtectionKeyFile, AnAccountFileIsNoKeyFile)
{
    // 232 bytes of 0xFF, the right size but without the key file's marker.
    Bytes bytes(232, 0xFF);
    EXPECT_EQ(ProtectionKeyFile::Unwrap(bytes, Password("pw")).outcome, Outcome::Damaged);
}

TEST(ProtectionKeyFile, WrapRefusesWhatIsNoDataKeyAndCostsOutOfBounds)
{
    const auto shortKey = SecretBuffer::Allocate(31);
    ASSERT_TRUE(shortKey.has_value());
    // A 31-byte key is no data key; zero passes and 2^31 bytes of memory are out of bounds.
    EXPECT_FALSE(ProtectionKeyFile::Wrap(*shortKey, Password("pw"), KeyDerivationCost::Least()).has_value());
    EXPECT_FALSE(ProtectionKeyFile::Wrap(DataKey(), Password("pw"), KeyDerivationCost{0, 8192}).has_value());
    EXPECT_FALSE(ProtectionKeyFile::Wrap(DataKey(), Password("pw"), KeyDerivationCost{1, 1ULL << 31}).has_value());
}

class KeyFileOnDisk : public ::testing::Test
{
protected:
    // The data folder must exist before a key file is written into it.
    KeyFileOnDisk() { std::filesystem::create_directories(temp_.folders().data); }
    std::filesystem::path Data() const { return temp_.folders().data; }

    test::TempFolder temp_;
};

TEST_F(KeyFileOnDisk, IsWrittenForItsOwnerOnlyAndReadsBack)
{
    const SecretBuffer dataKey = DataKey();
    const auto file = ProtectionKeyFile::Wrap(dataKey, Password("pw"), KeyDerivationCost::Least());
    ASSERT_TRUE(file.has_value());
    const std::filesystem::path path = ProtectionKeyFile::PathIn(Data());
    // The key file is Protection.key in the data folder.
    EXPECT_EQ(path.filename(), "Protection.key");
    EXPECT_FALSE(ProtectionKeyFile::ExistsIn(Data()));
    ASSERT_TRUE(file->WriteTo(path));
    EXPECT_TRUE(ProtectionKeyFile::ExistsIn(Data()));

    struct stat info
    {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Permission bits 0600: read and write for the owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // No temporary or other file is left beside the key file.
    EXPECT_EQ(test::FileNames(Data()), std::vector<std::string>{"Protection.key"});

    const auto bytes = ProtectionKeyFile::ReadFrom(path);
    ASSERT_TRUE(bytes.has_value());
    const auto unwrapped = ProtectionKeyFile::Unwrap(*bytes, Password("pw"));
    ASSERT_EQ(unwrapped.outcome, Outcome::Unlocked);
    EXPECT_TRUE(SameSecret(*unwrapped.dataKey, dataKey));
}

TEST_F(KeyFileOnDisk, WhatIsNoRegularFileReadsAsNothingAtOnce)
{
    const std::filesystem::path path = ProtectionKeyFile::PathIn(Data());
    // A missing path, a directory and a FIFO each read as nothing.
    EXPECT_FALSE(ProtectionKeyFile::ReadFrom(path).has_value());
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ProtectionKeyFile::ReadFrom(path).has_value());
    std::filesystem::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    EXPECT_FALSE(ProtectionKeyFile::ReadFrom(path).has_value()); // and does not wait for a writer
    // The FIFO still counts as an existing key file, so the store is still taken as protected.
    EXPECT_TRUE(ProtectionKeyFile::ExistsIn(Data()));
}

TEST_F(KeyFileOnDisk, ALinkInTheKeyFilesPlaceIsRefusedWhereverItPoints)
{
    const std::filesystem::path path = ProtectionKeyFile::PathIn(Data());
    const auto file = ProtectionKeyFile::Wrap(DataKey(), Password("pw"), KeyDerivationCost::Least());
    ASSERT_TRUE(file.has_value());
    const std::filesystem::path elsewhere = Data().parent_path() / "elsewhere.key";
    ASSERT_TRUE(file->WriteTo(elsewhere));
    ASSERT_TRUE(ProtectionKeyFile::ReadFrom(elsewhere).has_value());
    std::filesystem::create_symlink(elsewhere, path);
    EXPECT_TRUE(ProtectionKeyFile::ExistsIn(Data())) << "the store stays protected";
    // A symbolic link is refused even when it points to a whole key file.
    EXPECT_FALSE(ProtectionKeyFile::ReadFrom(path).has_value()) << "a link to a whole key file";
    std::filesystem::remove(path);
    std::filesystem::create_symlink(Data() / "nowhere", path);
    EXPECT_TRUE(ProtectionKeyFile::ExistsIn(Data()));
    EXPECT_FALSE(ProtectionKeyFile::ReadFrom(path).has_value()) << "a dangling link";
}

TEST_F(KeyFileOnDisk, AFileLongerThanAKeyFileIsNotRead)
{
    const std::filesystem::path path = ProtectionKeyFile::PathIn(Data());
    // One byte more than kSize is enough to be refused, whatever the bytes are.
    test::WriteBytes(path, Bytes(ProtectionKeyFile::kSize + 1, 0x41));
    EXPECT_FALSE(ProtectionKeyFile::ReadFrom(path).has_value());
    EXPECT_TRUE(ProtectionKeyFile::ExistsIn(Data())) << "the store stays protected, its key file damaged";
}

} // namespace
} // namespace lk
