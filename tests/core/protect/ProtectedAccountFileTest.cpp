/*
 * Tests that ProtectedAccountFile stores an account record as a 36-byte header, the file stem, a
 * 24-byte nonce and an XChaCha20-Poly1305 ciphertext of the record's UTF-16 account line, and that
 * Read returns the line only for the same store key and a matching file name. Helpers build store
 * keys from fresh data keys and random ids. They also build files by hand: HandEncrypted seals
 * chosen plain bytes behind a real header and stem, and FirstFormat builds the older format that
 * binds only its header. Table-driven suites vary the reading store, the file name, flipped bytes,
 * appended bytes, the marker and the version byte. For each mismatch they try, the tests expect
 * NotAccount and no text.
 */
#include "core/protect/ProtectedAccountFile.h"

#include "core/platform/TextConversion.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"

#include <gtest/gtest.h>
#include <sodium.h>

namespace lk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The stem each written file is bound to, and the file name that stem gives; Read uses that name
// unless a test passes another.
constexpr std::string_view kStem = "300000001234";
constexpr std::string_view kFileName = "300000001234.dat";

// Random bytes from libsodium, so each call names a different store.
StoreId RandomId()
{
    StoreId id{};
    randombytes_buf(id.data(), id.size());
    return id;
}

StoreKey KeyOf(const SecretBuffer& dataKey, const StoreId& id)
{
    // The data key is copied because Hold takes its buffer by move; the caller's key stays usable,
    // so one data key can build the keys of several stores, as StoreTable needs.
    auto copy = SecretBuffer::CopyOf(dataKey.bytes());
    auto key = copy ? StoreKey::Hold(std::move(*copy), id) : std::nullopt;
    EXPECT_TRUE(key.has_value());
    return std::move(*key);
}

StoreKey NewStoreKey()
{
    // A fresh data key with a fresh id: each test gets a store of its own.
    auto dataKey = ProtectionKeyFile::NewDataKey();
    EXPECT_TRUE(dataKey.has_value());
    return KeyOf(*dataKey, RandomId());
}

AccountRecord Bank()
{
    // Every text field holds a distinctive string that HoldsNoFieldInAnyReadableForm searches the
    // file for; FileStem matches kStem so the line names the stem the file is bound to.
    AccountRecord r;
    r.AccountName = u"Bank of Examples";
    r.Url = "https://bank.example/login";
    r.FileStem = kStem;
    r.UseCount = 7;
    r.Kind = kKindSaved;
    r.SlotCount = 3;
    r.Slots[0].Flag = 1;
    r.Slots[0].Value = "hunter2-secret";
    r.Slots[1].Value = "alice.example";
    r.Slots[2].Value = "ID-4711";
    r.Comment = u"PIN is in the drawer";
    return r;
}

Bytes Protected(const AccountRecord& record, const StoreKey& key, std::string_view stem = kStem)
{
    // On failure the expectation records it and empty bytes come back, so later checks fail
    // instead of dereferencing nothing.
    auto bytes = ProtectedAccountFile::Write(record, key, stem);
    EXPECT_TRUE(bytes.has_value());
    return bytes ? *bytes : Bytes();
}

AccountFileContent Read(const Bytes& bytes, const StoreKey& key, std::string_view fileName = kFileName)
{
    return ProtectedAccountFile::Read(bytes, key, fileName);
}

// Little-endian UTF-16, low byte first: u"A" becomes {0x41, 0x00}. This gives the plain bytes the
// files encrypt and the wide form of fields to search for.
Bytes Utf16(std::u16string_view text)
{
    Bytes bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

bool Holds(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// A current-format file with any plain bytes, encrypted by hand as the format says.
Bytes HandEncrypted(const Bytes& plain, const StoreKey& key)
{
    // Writing an empty record yields a valid header and stem for this key; the nonce written with
    // it is kept, and everything after it is replaced.
    Bytes bytes = Protected(AccountRecord(), key);
    // With the 12-byte stem, body is 36 + 12 = 48: the nonce takes bytes 48 to 71 and the
    // ciphertext starts at 72.
    const std::size_t body = 36 + kStem.size();
    // Room for the 24-byte nonce, the ciphertext of the same length as plain, and the 16-byte
    // Poly1305 tag.
    bytes.resize(body + 24 + plain.size() + 16);
    Bytes associated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(body));
    // Header, stem and store id together form the associated data, so the stem and the store are
    // bound without being encrypted.
    associated.insert(associated.end(), key.Id().begin(), key.Id().end());
    unsigned long long size = 0;
    // The ciphertext and tag go right after the nonce; size receives plain.size() + 16.
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes.data() + body + 24, &size, plain.data(), plain.size(),
                                               associated.data(), associated.size(), nullptr, bytes.data() + body,
                                               key.DataKey().bytes().data());
    return bytes;
}

// A file of the first protected format, which bound nothing but its 36 header
// bytes: an empty name field, the nonce, then the encrypted line.
Bytes FirstFormat(const AccountRecord& record, const StoreKey& key)
{
    // Zero bytes inverted become 0xFF, so the count bytes and the name field read as empty; the
    // version byte holds ~0, which VersionOf reads as the first version.
    Bytes bytes(36, 0);
    const std::string_view marker = "__LedgerKeeperP_";
    std::copy(marker.begin(), marker.end(), bytes.begin() + 4);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(~b);
    }
    const Bytes plain = Utf16(FormatAccountLine(record));
    bytes.resize(36 + 24 + plain.size() + 16);
    // A random nonce fills bytes 36 to 59; the ciphertext starts at byte 60, since this format
    // stores no stem.
    randombytes_buf(bytes.data() + 36, 24);
    unsigned long long size = 0;
    // Only the 36 header bytes are associated data: neither a stem nor a store id is bound, which
    // is why such a file opens under any name.
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes.data() + 60, &size, plain.data(), plain.size(), bytes.data(), 36,
                                               nullptr, bytes.data() + 36, key.DataKey().bytes().data());
    return bytes;
}

TEST(ProtectedAccountFile, AWrittenFileReadsBackAsTheAccountLine)
{
    const StoreKey key = NewStoreKey();
    // A protected file yields the line as text, not scrambled records, so recordCount stays 0.
    const AccountFileContent content = Read(Protected(Bank(), key), key);
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    EXPECT_EQ(content.recordCount, 0u);
    EXPECT_EQ(content.text, FormatAccountLine(Bank()));
    EXPECT_TRUE(content.protectedFormat);
}

TEST(ProtectedAccountFile, TheFileFollowsItsLayout)
{
    const StoreKey key = NewStoreKey();
    const Bytes bytes = Protected(Bank(), key);
    const std::size_t units = FormatAccountLine(Bank()).size();
    // For the 12-byte stem this is 88 bytes plus 2 per UTF-16 unit of the line.
    ASSERT_EQ(bytes.size(), 36 + kStem.size() + 24 + 2 * units + 16);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(bytes[i], 0xFF) << "count byte " << i;
    }
    const std::string_view marker = "__LedgerKeeperP_";
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(bytes[4 + i], static_cast<std::uint8_t>(~static_cast<std::uint8_t>(marker[i]))) << "marker " << i;
    }
    // Header bytes are stored inverted: version 2 is written as 0xFD and stem length 12 as 0xF3.
    EXPECT_EQ(bytes[20], static_cast<std::uint8_t>(~2)) << "the format version";
    EXPECT_EQ(bytes[21], static_cast<std::uint8_t>(~kStem.size())) << "the stem's length";
    for (std::size_t i = 22; i < 36; ++i) {
        EXPECT_EQ(bytes[i], 0xFF) << "the rest of the name field is empty: " << i;
    }
    // The stem itself is not inverted and sits right after the header.
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(bytes.data() + 36), kStem.size()), kStem);
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes));
    EXPECT_EQ(ProtectedAccountFile::VersionOf(bytes), ProtectedAccountFile::kVersion);
}

TEST(ProtectedAccountFile, EverySaveTakesAFreshNonce)
{
    const StoreKey key = NewStoreKey();
    const Bytes a = Protected(Bank(), key);
    const Bytes b = Protected(Bank(), key);
    const std::size_t nonce = 36 + kStem.size();
    // Only the 24 nonce bytes are compared: two writes of the same record with the same key must
    // not share a nonce.
    EXPECT_FALSE(std::equal(a.begin() + nonce, a.begin() + nonce + 24, b.begin() + nonce));
    EXPECT_NE(a, b);
    EXPECT_EQ(Read(b, key).text, FormatAccountLine(Bank()));
}

TEST(ProtectedAccountFile, HoldsNoFieldInAnyReadableForm)
{
    const StoreKey key = NewStoreKey();
    const Bytes bytes = Protected(Bank(), key);
    // Each field is sought both as narrow bytes and as UTF-16, since the line is encrypted in
    // UTF-16 while some fields are held as narrow strings.
    for (const std::string_view field :
         {"Bank of Examples", "bank.example", "hunter2-secret", "alice.example", "ID-4711", "PIN is in the drawer"}) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(Holds(bytes, Bytes(field.begin(), field.end())));
        EXPECT_FALSE(Holds(bytes, Utf16(Wide(field))));
    }
}

TEST(ProtectedAccountFile, TheScrambledReaderSkipsItAsNotAnAccount)
{
    const StoreKey key = NewStoreKey();
    // The scrambled-format reader must not take either protected format for an account, whatever
    // user name it unscrambles with.
    for (const Bytes& bytes : {Protected(Bank(), key), FirstFormat(Bank(), key)}) {
        for (const std::u16string_view user : {u"", u"alice", u"a-very-long-user-name"}) {
            EXPECT_EQ(ReadAccountFile(bytes, user).outcome, AccountFileOutcome::NotAccount);
        }
    }
}

TEST(ProtectedAccountFile, AScrambledFileIsNoProtectedOne)
{
    const StoreKey key = NewStoreKey();
    // A file in the scrambled format lacks the protected marker, so Read reports NotAccount with
    // protectedFormat false.
    const Bytes scrambled = WriteAccountFile(Bank(), u"alice");
    EXPECT_FALSE(ProtectedAccountFile::HasMarker(scrambled));
    const AccountFileContent content = Read(scrambled, key);
    EXPECT_EQ(content.outcome, AccountFileOutcome::NotAccount);
    EXPECT_FALSE(content.protectedFormat);
}

// Whether the reader keeps the writer's data key and id, and whether the file should then open.
struct StoreCase
{
    const char* name;
    bool sameDataKey;
    bool sameId;
    bool opens;
};

class StoreTable : public ::testing::TestWithParam<StoreCase>
{};

// A store is its data key and its id: a file opens only where both are the
// ones it was written with. A copy of the key file is the same store.
TEST_P(StoreTable, AFileOpensOnlyInItsOwnStore)
{
    auto dataKey = ProtectionKeyFile::NewDataKey();
    auto otherDataKey = ProtectionKeyFile::NewDataKey();
    ASSERT_TRUE(dataKey && otherDataKey);
    const StoreId id = RandomId();
    const StoreKey writer = KeyOf(*dataKey, id);
    // Only the parts marked "same" come from the writer; the other parts are fresh.
    const StoreKey reader =
        KeyOf(GetParam().sameDataKey ? *dataKey : *otherDataKey, GetParam().sameId ? id : RandomId());
    const AccountFileContent content = Read(Protected(Bank(), writer), reader);
    EXPECT_EQ(content.outcome, GetParam().opens ? AccountFileOutcome::Text : AccountFileOutcome::NotAccount);
    EXPECT_EQ(content.text.empty(), !GetParam().opens);
    // protectedFormat stays true when opening fails: the marker was recognized, only the keys did
    // not match.
    EXPECT_TRUE(content.protectedFormat);
}

INSTANTIATE_TEST_SUITE_P(ProtectedAccountFile, StoreTable,
                         ::testing::Values(StoreCase{"theSameStore", true, true, true},
                                           StoreCase{"anotherStoreWithTheSameDataKey", true, false, false},
                                           StoreCase{"anotherDataKeyWithTheSameId", false, true, false},
                                           StoreCase{"anotherStore", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NameCase
{
    const char* name;
    std::string_view fileName;
    bool opens;
};

class FileNameTable : public ::testing::TestWithParam<NameCase>
{};

// Written as 300000001234.dat: it opens under that name and under the names
// sync tools give its conflict copies, and under no other.
TEST_P(FileNameTable, AFileOpensOnlyUnderItsNameOrAConflictCopysName)
{
    const StoreKey key = NewStoreKey();
    // The key stays the same and only the name varies.
    const AccountFileContent content = Read(Protected(Bank(), key), key, GetParam().fileName);
    EXPECT_EQ(content.outcome, GetParam().opens ? AccountFileOutcome::Text : AccountFileOutcome::NotAccount);
    EXPECT_EQ(content.text.empty(), !GetParam().opens);
}

// Accepted: the own name with the extension in either case, and sync tools' conflict-copy names,
// including stacked copies and those naming a user or device. Refused: one digit more, fewer or
// different, hand-made copies, a conflict part with trailing text or without its date, and an
// empty name.
INSTANTIATE_TEST_SUITE_P(
    ProtectedAccountFile, FileNameTable,
    ::testing::Values(
        NameCase{"itsOwnName", "300000001234.dat", true}, NameCase{"itsOwnNameInCapitals", "300000001234.DAT", true},
        NameCase{"syncthingConflictCopy", "300000001234.sync-conflict-20240131-235959-ABCDEFG.dat", true},
        NameCase{"syncthingCopyOfACopy",
                 "300000001234.sync-conflict-20240131-235959-ABCDEFG.sync-conflict-20240201-080000-XYZ2345.dat", true},
        NameCase{"nextcloudConflictCopy", "300000001234 (conflicted copy 2024-01-31 235959).dat", true},
        NameCase{"nextcloudConflictCopyWithUser", "300000001234 (conflicted copy alice 2024-01-31 235959).dat", true},
        NameCase{"dropboxConflictCopy", "300000001234 (conflicted copy 2024-01-31).dat", true},
        NameCase{"dropboxConflictCopyOfADevice", "300000001234 (Alice's MacBook's conflicted copy 2024-01-31).dat",
                 true},
        NameCase{"anotherAccountsName", "300000001235.dat", false},
        NameCase{"itsNameWithMoreDigits", "3000000012345.dat", false}, NameCase{"itsNameCut", "30000000123.dat", false},
        NameCase{"aHandMadeCopy", "300000001234 (copy).dat", false},
        NameCase{"aCopyBeforeTheName", "Copy of 300000001234.dat", false},
        NameCase{"anotherAccountsConflictCopy", "300000001235.sync-conflict-20240131-235959-ABCDEFG.dat", false},
        NameCase{"aConflictPartWithMoreAfterIt", "300000001234.sync-conflict-20240131-235959-ABCDEFG-x.dat", false},
        NameCase{"aConflictCopyWithoutItsDate", "300000001234 (conflicted copy).dat", false},
        NameCase{"noName", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedAccountFile, TheStemCannotBeRewrittenToFollowARename)
{
    const StoreKey key = NewStoreKey();
    Bytes bytes = Protected(Bank(), key);
    // Byte 47 is the last stem byte: it becomes '5' to match the renamed file, but the stem is
    // associated data, so the tag no longer checks.
    bytes[36 + kStem.size() - 1] = '5';
    EXPECT_EQ(Read(bytes, key, "300000001235.dat").outcome, AccountFileOutcome::NotAccount);
}

struct FlipCase
{
    const char* name;
    // XORed into one byte: 0x01 the lowest bit, 0x80 the highest, 0xFF all eight.
    std::uint8_t mask;
};

class FlippedByteTable : public ::testing::TestWithParam<FlipCase>
{};

// Header, stem, nonce, ciphertext or tag, of either format: one changed byte
// anywhere, and the file is not an account; no part of its line comes out.
TEST_P(FlippedByteTable, AnywhereMakesTheFileNoAccount)
{
    const StoreKey key = NewStoreKey();
    for (const Bytes& bytes : {Protected(Bank(), key), FirstFormat(Bank(), key)}) {
        // Every position of both formats is tried, header bytes and tag included.
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            Bytes changed = bytes;
            changed[i] ^= GetParam().mask;
            const AccountFileContent content = Read(changed, key);
            EXPECT_EQ(content.outcome, AccountFileOutcome::NotAccount) << "byte " << i;
            // Empty text means no part of the decrypted line leaks from a failed read.
            EXPECT_TRUE(content.text.empty()) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ProtectedAccountFile, FlippedByteTable,
                         ::testing::Values(FlipCase{"lowBit", 0x01}, FlipCase{"highBit", 0x80},
                                           FlipCase{"wholeByte", 0xFF}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedAccountFile, ACutFileIsShortOrNoAccount)
{
    const StoreKey key = NewStoreKey();
    const Bytes bytes = Protected(Bank(), key);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const AccountFileContent content = Read(cut, key);
        // Below 36 bytes not even the header is whole, so the result is Short; from 36 bytes up to
        // one byte short of the file it is NotAccount. For example, 35 bytes give Short and 36
        // give NotAccount.
        EXPECT_EQ(content.outcome, size < 36 ? AccountFileOutcome::Short : AccountFileOutcome::NotAccount)
            << "size " << size;
    }
}

struct AddedCase
{
    const char* name;
    Bytes tail;
};

class AddedBytesTable : public ::testing::TestWithParam<AddedCase>
{};

TEST_P(AddedBytesTable, MakeTheFileNoAccount)
{
    const StoreKey key = NewStoreKey();
    Bytes bytes = Protected(Bank(), key);
    bytes.insert(bytes.end(), GetParam().tail.begin(), GetParam().tail.end());
    EXPECT_EQ(Read(bytes, key).outcome, AccountFileOutcome::NotAccount);
}

// The tails look like a zero terminator, a zero unit, a line end, or a whole extra tag of zeroes.
INSTANTIATE_TEST_SUITE_P(ProtectedAccountFile, AddedBytesTable,
                         ::testing::Values(AddedCase{"oneZero", {0}}, AddedCase{"twoZeroes", {0, 0}},
                                           AddedCase{"aLineFeed", {'\n', 0}}, AddedCase{"aWholeTag", Bytes(16, 0)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedAccountFile, TheHeaderOfAnotherFileCannotBeSwappedIn)
{
    const StoreKey key = NewStoreKey();
    // The loop variable is a copy, so each format is edited on its own bytes.
    for (Bytes bytes : {Protected(Bank(), key), FirstFormat(Bank(), key)}) {
        // The same marker, with a user name written in: no format of ours.
        const std::string_view name = "alice";
        for (std::size_t i = 0; i < name.size(); ++i) {
            // Writing ~"alice" into bytes 20 to 24 gives the name field the shape of a user name;
            // the marker stays, but no version is read from it.
            bytes[20 + i] = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(name[i]));
        }
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes));
        EXPECT_FALSE(ProtectedAccountFile::VersionOf(bytes).has_value());
        EXPECT_EQ(Read(bytes, key).outcome, AccountFileOutcome::NotAccount);
    }
}

TEST(ProtectedAccountFile, TheBodiesOfTwoFilesCannotBeSwapped)
{
    const StoreKey key = NewStoreKey();
    AccountRecord other = Bank();
    other.AccountName = u"Other bank, same length";
    const Bytes a = Protected(Bank(), key);
    // Another record, so b's ciphertext differs from a's.
    Bytes b = Protected(other, key);
    // a's nonce with b's ciphertext
    const std::size_t nonce = 36 + kStem.size();
    // Putting a's nonce in front of b's ciphertext breaks the tag check.
    std::copy(a.begin() + nonce, a.begin() + nonce + 24, b.begin() + nonce);
    EXPECT_EQ(Read(b, key).outcome, AccountFileOutcome::NotAccount);
}

// Files of the first format bound nothing but their header; they keep opening,
// under any name, until their next write makes them the current format.
TEST(ProtectedAccountFile, AFileOfTheFirstFormatStillOpens)
{
    const StoreKey key = NewStoreKey();
    const Bytes bytes = FirstFormat(Bank(), key);
    EXPECT_EQ(ProtectedAccountFile::VersionOf(bytes), ProtectedAccountFile::kFirstVersion);
    // The same file opens under its own name and an unrelated one, since no stem is bound.
    for (const std::string_view name : {kFileName, std::string_view("renamed.dat")}) {
        const AccountFileContent content = Read(bytes, key, name);
        ASSERT_EQ(content.outcome, AccountFileOutcome::Text) << name;
        EXPECT_EQ(content.text, FormatAccountLine(Bank()));
    }
    // A store key with another data key still fails: the header is bound under the data key.
    EXPECT_EQ(Read(bytes, NewStoreKey()).outcome, AccountFileOutcome::NotAccount);
}

TEST(ProtectedAccountFile, AnEmptyLineIsEmpty)
{
    const StoreKey key = NewStoreKey();
    // No plain bytes: the file is header, stem, nonce and tag only, 36 + 12 + 24 + 16 = 88 bytes,
    // which LeastSize(12) must give.
    const Bytes bytes = HandEncrypted({}, key);
    EXPECT_EQ(bytes.size(), ProtectedAccountFile::LeastSize(kStem.size()));
    // An empty line reads as Empty, not as Text with no characters.
    EXPECT_EQ(Read(bytes, key).outcome, AccountFileOutcome::Empty);
}

TEST(ProtectedAccountFile, AnOddPlainLengthIsNoAccount)
{
    const StoreKey key = NewStoreKey();
    // Three plain bytes cannot be whole UTF-16 units.
    EXPECT_EQ(Read(HandEncrypted({'A', 0, 'B'}, key), key).outcome, AccountFileOutcome::NotAccount);
}

TEST(ProtectedAccountFile, TheLineEndsAtItsFirstZeroUnitAsInAScrambledFile)
{
    const StoreKey key = NewStoreKey();
    // The plain units are 'A', zero, 'B'; the text stops at the zero unit, so only u"A" comes
    // back.
    const AccountFileContent content = Read(HandEncrypted({'A', 0, 0, 0, 'B', 0}, key), key);
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    EXPECT_EQ(content.text, u"A");
}

TEST(ProtectedAccountFile, NothingIsWrittenWithoutAStemToBindItTo)
{
    const StoreKey key = NewStoreKey();
    // An empty stem and a 256-byte stem are both refused. The stem's length is held in the single
    // header byte 21, so 255 is the most.
    EXPECT_FALSE(ProtectedAccountFile::Write(Bank(), key, "").has_value());
    EXPECT_FALSE(ProtectedAccountFile::Write(Bank(), key, std::string(256, '1')).has_value());
    const std::string longest(255, '1');
    const auto bytes = ProtectedAccountFile::Write(Bank(), key, longest);
    ASSERT_TRUE(bytes.has_value());
    // The longest stem still reads back under its own name.
    EXPECT_EQ(Read(*bytes, key, longest + ".dat").outcome, AccountFileOutcome::Text);
}

struct MarkerCase
{
    const char* name;
    Bytes bytes;
    bool marked;
};

class MarkerTable : public ::testing::TestWithParam<MarkerCase>
{};

TEST_P(MarkerTable, IsSeenOnlyInAWholeHeader)
{
    // HasMarker must accept only 36 whole inverted header bytes that carry the protected marker.
    EXPECT_EQ(ProtectedAccountFile::HasMarker(GetParam().bytes), GetParam().marked);
}

Bytes Header(std::string_view marker, std::size_t size = 36)
{
    // 36 zero bytes get the marker at 4 to 19 and are then inverted. The result is resized: 35
    // cuts the header, and a larger size pads with zeroes.
    Bytes bytes(36, 0);
    std::copy(marker.begin(), marker.end(), bytes.begin() + 4);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(~b);
    }
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(ProtectedAccountFile, MarkerTable,
                         ::testing::Values(MarkerCase{"protected", Header("__LedgerKeeperP_"), true},
                                           MarkerCase{"scrambled", Header("__LedgerKeeper__"), false},
                                           MarkerCase{"notInverted", Bytes(36, 0), false},
                                           MarkerCase{"cutHeader", Header("__LedgerKeeperP_", 35), false},
                                           MarkerCase{"nothing", Bytes(), false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct VersionCase
{
    const char* name;
    std::uint8_t version;
    std::uint8_t stemSize;
    std::optional<std::uint8_t> read;
};

class VersionTable : public ::testing::TestWithParam<VersionCase>
{};

TEST_P(VersionTable, IsReadFromTheNameField)
{
    Bytes bytes = Header("__LedgerKeeperP_");
    // Version and stem length are written inverted, as a writer stores them.
    bytes[20] = static_cast<std::uint8_t>(~GetParam().version);
    bytes[21] = static_cast<std::uint8_t>(~GetParam().stemSize);
    EXPECT_EQ(ProtectedAccountFile::VersionOf(bytes), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(ProtectedAccountFile, VersionTable,
                         ::testing::Values(VersionCase{"first", 0, 0, 1}, VersionCase{"current", 2, 12, 2},
                                           VersionCase{"currentWithoutStem", 2, 0, std::nullopt},
                                           VersionCase{"oneWithAStem", 1, 12, std::nullopt},
                                           VersionCase{"aLaterOne", 3, 12, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProtectedAccountFile, ARecordOfEveryFieldComesBackWhole)
{
    const StoreKey key = NewStoreKey();
    AccountRecord r = Bank();
    r.AuxText = u"aux, with a comma";
    // A newline, commas and a character outside the BMP, stored as a surrogate pair in UTF-16,
    // must survive formatting, encryption and parsing.
    r.Comment = u"line one\nline two, and a comma \u00e9\U0001F511";
    r.Slots[3].Label = "label";
    const AccountFileContent content = Read(Protected(r, key), key);
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    AccountRecord back;
    ASSERT_TRUE(ParseAccountLine(content.text, back));
    EXPECT_EQ(back.AuxText, r.AuxText);
    EXPECT_EQ(back.Comment, r.Comment);
    EXPECT_EQ(back.Slots[0].Value, r.Slots[0].Value);
    EXPECT_EQ(back.Slots[3].Label, r.Slots[3].Label);
    EXPECT_EQ(back.FileStem, r.FileStem);
}

} // namespace
} // namespace lk
