// The store of a protected data folder: with the data key, protected files load
// and every save writes protected; scrambled files still load, marked as not
// protected, and are written protected only by a save the user asks for (a
// Login writes them back as they were); a damaged, renamed or foreign protected
// file is no account, and is named. Without the key the store reads and writes
// as it always has.
#include "core/browser/BrowserAnswers.h"
#include "core/document/AccountLogin.h"
#include "core/document/AccountSave.h"
#include "core/document/StoreFixture.h"
#include "core/editor/EditorTexts.h"
#include "core/editor/FormBoxes.h"
#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"
#include "core/protect/CoreDumps.h"
#include "core/protect/KeyDerivationCost.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountLine.h"
#include "core/store/FileStem.h"

#include <sodium.h>

namespace lk {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Returns a fresh data key, or an empty SecretBuffer when ProtectionKeyFile makes none, so a
// fixture member can be initialised from it directly without an optional.
SecretBuffer NewDataKey()
{
    auto key = ProtectionKeyFile::NewDataKey();
    return key ? std::move(*key) : SecretBuffer();
}

// Builds a StoreKey from its own copy of the data key, bound to the given store id and key id. The
// caller's buffer stays usable, so one data key can back several StoreKeys, as the misplaced-file
// cases do to fake another store that shares this store's key.
StoreKey Held(const SecretBuffer& dataKey, const StoreId& id, const DataKeyId& keyId = {})
{
    // Hold takes its buffer by move, so the key is copied first and dataKey is left intact.
    auto copy = SecretBuffer::CopyOf(dataKey.bytes());
    auto key = StoreKey::Hold(std::move(*copy), id, keyId);
    EXPECT_TRUE(key.has_value());
    return std::move(*key);
}

// A store id made of one repeated byte. It is used wherever a file must look as if another store
// wrote it, while the data key stays the same.
StoreId OtherId()
{
    StoreId id{};
    id.fill(0x5A);
    return id;
}

// True when the needle's bytes occur as one contiguous run anywhere in the haystack. An empty
// needle matches any non-empty haystack.
bool Holds(const Bytes& haystack, std::string_view needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// Fixture for a protected store: every test starts with a key file in the data folder and a store
// already holding the matching key. The field initialisers for dataKey, storeId and document all
// run before the constructor body uses them.
class ProtectedStoreTest : public test::StoreFixture
{
protected:
    // Wraps dataKey under the master password at the least derivation cost, so tests stay fast,
    // and writes the key file into the data folder. It then gives the store a StoreKey carrying
    // the file's store id and key id. If wrapping fails, the test fails and default ids are used.
    ProtectedStoreTest()
    {
        // A key file makes the folder a protected store.
        auto file = ProtectionKeyFile::Wrap(dataKey, *SecretBuffer::CopyOf(std::string_view("master")),
                                            KeyDerivationCost::Least());
        // WriteTo runs only when Wrap produced a file, because of the short-circuit.
        EXPECT_TRUE(file && file->WriteTo(ProtectionKeyFile::PathIn(folders.data)));
        storeId = file ? file->Id() : StoreId{};
        document->Store().UseStoreKey(Held(dataKey, storeId, file ? file->KeyId() : DataKeyId{}));
    }

    // The key the store holds now; tests call it only while a key is held, since the pointer is
    // dereferenced.
    const StoreKey& Key() const { return *document->Store().GetStoreKey(); }

    // An account with a distinctive address, password and comment, so tests can search raw file
    // bytes for them and compare fields after a reload.
    AccountRecord Secretive(std::u16string_view name, std::string_view stem)
    {
        AccountRecord record = Account(name, stem);
        record.Url = "https://secret.example";
        record.Slots[0].Value = "hunter2-password";
        record.Comment = u"only for me";
        return record;
    }

    // Encrypts the record as the store would for this file name. The stem passed is the name
    // without .dat, e.g. "111" for "111.dat", so the bytes belong only under that name.
    Bytes ProtectedBytes(const AccountRecord& record, std::string_view fileName) const
    {
        return *ProtectedAccountFile::Write(record, Key(), NameWithoutDatExtension(fileName));
    }

    // Plants a protected file on disk without going through the store, as if another process had
    // written it.
    void PutProtected(const std::string& fileName, const AccountRecord& record)
    {
        WriteBytes(DataFile(fileName), ProtectedBytes(record, fileName));
    }

    // Decrypts a data file with the current key and its full name, returning the outcome and the
    // account line text rather than a record.
    AccountFileContent ReadProtected(const std::string& fileName) const
    {
        return ProtectedAccountFile::Read(ReadBytes(DataFile(fileName)), Key(), fileName);
    }

    // Loads every account into a fresh list and returns their names in list order; the tests read
    // UnopenedFiles right after it.
    std::vector<std::u16string> Loaded()
    {
        AccountList list;
        document->Store().LoadAllAccounts(list);
        return NamesOf(list);
    }

    SecretBuffer dataKey = NewDataKey();
    StoreId storeId{};
    std::unique_ptr<CReaderDoc> document = MakeDocument();
};

// A store save encrypts: the file carries the marker and decrypts to the account's exact line.
// Neither the address nor the password appears anywhere in the raw bytes.
TEST_F(ProtectedStoreTest, ASaveWritesTheProtectedFormat)
{
    AccountRecord record = Secretive(u"Bank", "111");
    ASSERT_TRUE(document->Store().SaveAccount(record));
    const Bytes bytes = ReadBytes(DataFile("111.dat"));
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes));
    const AccountFileContent content = ReadProtected("111.dat");
    ASSERT_EQ(content.outcome, AccountFileOutcome::Text);
    EXPECT_EQ(content.text, FormatAccountLine(record));
    // The stem is in the clear: it is the file's own name.
    for (const std::string_view field : {"secret.example", "hunter2-password"}) {
        EXPECT_FALSE(Holds(bytes, field)) << field;
    }
    // Read as a scrambled file under the user, the protected bytes are NotAccount, so the
    // scrambled read path never returns them as an account.
    EXPECT_EQ(ReadAccountFile(bytes, kUser).outcome, AccountFileOutcome::NotAccount);
}

TEST_F(ProtectedStoreTest, ProtectedFilesLoadAndReloadWithTheKey)
{
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    PutProtected("222.dat", Secretive(u"Mail", "222"));
    // Both planted protected files load with the key, Bank first and Mail second.
    EXPECT_EQ(Loaded(), (std::vector<std::u16string>{u"Bank", u"Mail"}));

    AccountRecord record = Secretive(u"Bank", "111");
    record.Comment = u"changed in memory";
    // ReloadAccount replaces the in-memory fields with the file's, so the comment changed in
    // memory goes back to the stored one.
    ASSERT_TRUE(document->Store().ReloadAccount(record));
    EXPECT_EQ(record.Comment.str(), u"only for me");
}

// A scrambled file loads beside protected ones with NotProtected set. An explicit SaveAccount
// rewrites it protected and clears the flag, and a fresh load then sees it as protected.
TEST_F(ProtectedStoreTest, AScrambledFileLoadsMarkedAndIsWrittenProtectedBySave)
{
    PutAccount("333.dat", Secretive(u"Old", "333"));
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    AccountList list;
    document->Store().LoadAllAccounts(list);
    // The list holds Bank then Old, so index 0 is the protected 111.dat and index 1 the scrambled
    // 333.dat.
    ASSERT_EQ(NamesOf(list), (std::vector<std::u16string>{u"Bank", u"Old"}));
    EXPECT_FALSE(list.GetAt(0)->NotProtected);
    EXPECT_TRUE(list.GetAt(1)->NotProtected);

    ASSERT_TRUE(document->Store().SaveAccount(*list.GetAt(1)));
    EXPECT_FALSE(list.GetAt(1)->NotProtected);
    const Bytes bytes = ReadBytes(DataFile("333.dat"));
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes));
    // The decrypted text is the planted record's line, so the save changed nothing but the format.
    EXPECT_EQ(ReadProtected("333.dat").text, FormatAccountLine(Secretive(u"Old", "333")));
    AccountList again;
    document->Store().LoadAllAccounts(again);
    EXPECT_EQ(NamesOf(again), (std::vector<std::u16string>{u"Bank", u"Old"}));
    EXPECT_FALSE(again.GetAt(1)->NotProtected);
}

// A Login is no word from the user that the account is theirs: the file is
// written back scrambled, with the use counted on top of its own count.
TEST_F(ProtectedStoreTest, ALoginWritesAScrambledFileBackScrambledWithItsUseCounted)
{
    AccountRecord planted = Secretive(u"Bank", "333");
    planted.UseCount = 50;
    PutAccount("333.dat", planted);
    AccountList list;
    document->Store().LoadAllAccounts(list);
    AccountRecord& shown = *list.GetAt(0);
    ASSERT_TRUE(shown.NotProtected);
    shown.UseCount = 10; // another process counted more meanwhile

    // SaveLoginUse rereads the file's count and adds one use: 50 + 1 = 51. The 10 held in memory
    // is ignored, and NotProtected stays set.
    ASSERT_TRUE(document->Store().SaveLoginUse(shown));
    EXPECT_TRUE(shown.NotProtected);
    EXPECT_EQ(shown.UseCount, 51u);
    const Bytes bytes = ReadBytes(DataFile("333.dat"));
    EXPECT_FALSE(ProtectedAccountFile::HasMarker(bytes));
    // The file is byte-identical to a scrambled write of the updated record, so it stayed
    // scrambled and no other field changed.
    EXPECT_EQ(bytes, WriteAccountFile(shown, kUser));
}

// After the load, the scrambled file is replaced by a protected one. A login then writes nothing,
// and once the file is removed, it still writes nothing and creates no file.
TEST_F(ProtectedStoreTest, ALoginOfAScrambledAccountTakenInMeanwhileWritesNothing)
{
    PutAccount("333.dat", Secretive(u"Bank", "333"));
    AccountList list;
    document->Store().LoadAllAccounts(list);
    AccountRecord& shown = *list.GetAt(0);
    ASSERT_TRUE(shown.NotProtected);
    // Same stem, now protected and under another name, as if the user took the account in
    // elsewhere meanwhile.
    PutProtected("333.dat", Secretive(u"Bank, taken in", "333"));
    const Bytes before = ReadBytes(DataFile("333.dat"));

    EXPECT_FALSE(document->Store().SaveLoginUse(shown));
    EXPECT_EQ(ReadBytes(DataFile("333.dat")), before);
    std::filesystem::remove(DataFile("333.dat"));
    // With the file gone the login fails too, and must not write a new scrambled file in its
    // place.
    EXPECT_FALSE(document->Store().SaveLoginUse(shown));
    EXPECT_FALSE(std::filesystem::exists(DataFile("333.dat")));
}

// A scrambled file put in place of a protected one is no source of a count.
TEST_F(ProtectedStoreTest, ALoginOfAProtectedAccountTakesNoCountFromAScrambledFile)
{
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    AccountList list;
    document->Store().LoadAllAccounts(list);
    AccountRecord& shown = *list.GetAt(0);
    AccountRecord planted = Secretive(u"Bank", "111");
    planted.UseCount = 1000;
    // After the load, a scrambled file with a count of 1000 replaces the protected one under the
    // same name.
    PutAccount("111.dat", planted);

    ++shown.UseCount; // as Login does
    ASSERT_TRUE(document->Store().SaveLoginUse(shown));
    // The count stays at the shown 0 + 1 = 1, not 1001. The file decrypts to the shown record, so
    // it was written protected again.
    EXPECT_EQ(shown.UseCount, 1u);
    EXPECT_EQ(ReadProtected("111.dat").text, FormatAccountLine(shown));
}

// One run of the login question: name labels the test instance, and answer is what the faked
// desktop replies.
struct QuestionCase
{
    const char* name;
    bool answer;
};

class NotProtectedLoginQuestion : public ProtectedStoreTest, public ::testing::WithParamInterface<QuestionCase>
{};

// Login of a scrambled account asks first: No changes nothing and opens nothing.
TEST_P(NotProtectedLoginQuestion, ComesBeforeAnythingIsTakenCountedOrOpened)
{
    PutAccount("333.dat", Secretive(u"Bank", "333"));
    AccountList list;
    document->Store().LoadAllAccounts(list);
    AccountRecord& shown = *list.GetAt(0);
    const Bytes before = ReadBytes(DataFile("333.dat"));
    // The desktop takes its answers from this list, one per question asked.
    desktop.answers = {GetParam().answer};
    FormBoxes typed = ShownBoxes(shown);
    // The typed password differs from the stored one, so the No branch can check that nothing from
    // the form was taken.
    typed.password = u"typed-in";

    const LoginOutcome outcome = LoginAccount(*document, &shown, typed);
    // Exactly one question is asked, the not-protected warning under the warning caption, whatever
    // the answer.
    ASSERT_EQ(desktop.questions.size(), 1U);
    EXPECT_EQ(desktop.questions[0].text, kNotProtectedLoginQuestion);
    EXPECT_EQ(desktop.questions[0].caption, kWarningCaption);
    // Yes: the address opens once, the file is written back still scrambled, and the count goes
    // from 0 to 1.
    if (GetParam().answer) {
        EXPECT_EQ(outcome, LoginOutcome::Launched);
        EXPECT_EQ(desktop.openedAddresses.size(), 1U);
        EXPECT_FALSE(ProtectedAccountFile::HasMarker(ReadBytes(DataFile("333.dat"))));
        EXPECT_EQ(shown.UseCount, 1U);
    } else {
        EXPECT_EQ(outcome, LoginOutcome::Declined);
        EXPECT_TRUE(desktop.openedAddresses.empty());
        EXPECT_EQ(ReadBytes(DataFile("333.dat")), before);
        EXPECT_EQ(shown.UseCount, 0U);
        EXPECT_EQ(shown.Slots[0].Value.view(), "hunter2-password");
    }
}

// Each instance is named after its case, giving a "yes" and a "no" variant.
INSTANTIATE_TEST_SUITE_P(ProtectedStore, NotProtectedLoginQuestion,
                         ::testing::Values(QuestionCase{"yes", true}, QuestionCase{"no", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A Save of the shown account takes it in, even without a change: the user's word.
TEST_F(ProtectedStoreTest, ASaveOfAScrambledAccountTakesItInEvenUnchanged)
{
    AccountRecord whole = Secretive(u"Bank", "333");
    whole.Slots[1].Value = "anna";
    whole.Slots[2].Value = "id-1";
    PutAccount("333.dat", whole);
    AccountList list;
    document->Store().LoadAllAccounts(list);
    AccountRecord& shown = *list.GetAt(0);
    // The single question the save asks is answered yes.
    desktop.answers = {true};
    // The first save of unchanged boxes still counts as taking the account in: it clears
    // NotProtected and writes protected. A second save of the same boxes then reports Unchanged.
    EXPECT_EQ(SaveShownAccount(*document, shown, ShownBoxes(shown)), SaveOutcome::Saved);
    EXPECT_FALSE(shown.NotProtected);
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(ReadBytes(DataFile("333.dat"))));
    EXPECT_EQ(SaveShownAccount(*document, shown, ShownBoxes(shown)), SaveOutcome::Unchanged);
}

// A file made by hand in the first protected format loads as protected, and its next save rewrites
// it in the current version.
TEST_F(ProtectedStoreTest, AFileOfTheFirstProtectedFormatLoadsAndTakesTheCurrentOneAtItsNextSave)
{
    // The first format: the header alone, with an empty name field, is bound.
    Bytes old = ProtectedBytes(Secretive(u"Bank", "111"), "111.dat");
    // Keeps only the first 36 bytes of a current file as the header, then sets bytes 20 to 35 to
    // 0xFF.
    Bytes first(old.begin(), old.begin() + 36);
    for (std::size_t i = 20; i < 36; ++i) {
        first[i] = 0xFF;
    }
    // The account line is encoded as little-endian UTF-16, two bytes per unit, low byte first.
    const std::u16string line = FormatAccountLine(Secretive(u"Bank", "111"));
    Bytes plain;
    for (const char16_t unit : line) {
        plain.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        plain.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    // The layout is the header, then libsodium's 24-byte XChaCha20 nonce at offset 36, then the
    // ciphertext with its 16-byte tag at offset 60. The resize zero-fills the nonce bytes.
    first.resize(36 + 24 + plain.size() + 16);
    unsigned long long size = 0;
    // Encrypts into offset 60 with the whole 36-byte header as associated data, under the data
    // key, so only the header is bound. size receives the ciphertext length, which is the plain
    // size plus 16.
    crypto_aead_xchacha20poly1305_ietf_encrypt(first.data() + 60, &size, plain.data(), plain.size(), first.data(), 36,
                                               nullptr, first.data() + 36, dataKey.bytes().data());
    WriteBytes(DataFile("111.dat"), first);
    // The hand-built file must be recognised as the first version before the store sees it.
    ASSERT_EQ(ProtectedAccountFile::VersionOf(first), ProtectedAccountFile::kFirstVersion);

    AccountList list;
    document->Store().LoadAllAccounts(list);
    ASSERT_EQ(NamesOf(list), std::vector<std::u16string>{u"Bank"});
    EXPECT_FALSE(list.GetAt(0)->NotProtected);
    // A save moves the file to the current version, and it still loads afterwards.
    ASSERT_TRUE(document->Store().SaveAccount(*list.GetAt(0)));
    EXPECT_EQ(ProtectedAccountFile::VersionOf(ReadBytes(DataFile("111.dat"))), ProtectedAccountFile::kVersion);
    EXPECT_EQ(Loaded(), std::vector<std::u16string>{u"Bank"});
}

// copyName is the name a copy of 111.dat is written under. otherStore re-encrypts the copy under
// another store id instead of copying the bytes. opens says whether the copy should load as a
// conflict copy of Bank.
struct MisplacedCase
{
    const char* name;
    std::string copyName;
    bool otherStore;
    bool opens;
};

class MisplacedFileTable : public ProtectedStoreTest, public ::testing::WithParamInterface<MisplacedCase>
{};

// 111.dat copied under another name (or written by another store): it opens
// only as a sync tool's conflict copy, which is then a copy of the account and
// not listed apart; otherwise the refresh names it.
TEST_P(MisplacedFileTable, LoadsOnlyWhereItBelongsAndIsNamedOtherwise)
{
    const MisplacedCase& c = GetParam();
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    // The other store holds the same data key under OtherId, so only the store id differs.
    const std::optional<StoreKey> other = c.otherStore ? std::optional(Held(dataKey, OtherId())) : std::nullopt;
    // Either a fresh encryption for stem 111 under the other store, or the exact bytes of 111.dat.
    const Bytes copy =
        other ? *ProtectedAccountFile::Write(Secretive(u"Bank", "111"), *other, "111") : ReadBytes(DataFile("111.dat"));
    WriteBytes(DataFile(c.copyName), copy);

    document->RefreshAccounts();
    // Either way only Bank is listed: a copy that opens is a copy of it, and one that does not
    // open is left out.
    EXPECT_EQ(NamesOf(document->Accounts()), std::vector<std::u16string>{u"Bank"});
    // A copy that opens appears in Copies, is not unopened, and shows no message. One that does
    // not open is listed as unopened and named in a single error message.
    EXPECT_EQ(document->Store().Copies().size(), c.opens ? 1U : 0U);
    EXPECT_EQ(document->Store().UnopenedFiles(),
              c.opens ? std::vector<std::string>{} : std::vector<std::string>{c.copyName});
    ASSERT_EQ(desktop.messages.size(), c.opens ? 0U : 1U);
    if (!c.opens) {
        EXPECT_NE(desktop.messages[0].text.find(Wide(c.copyName)), std::u16string::npos);
        EXPECT_EQ(desktop.messages[0].caption, kErrorCaption);
    }
}

// Only the sync tools' conflict names carrying this store's own bytes open. A plain rename, a copy
// made by hand, and any file of another store, even under a conflict name, are named instead.
INSTANTIATE_TEST_SUITE_P(
    ProtectedStore, MisplacedFileTable,
    ::testing::Values(
        MisplacedCase{"renamed", "222.dat", false, false},
        MisplacedCase{"copiedByHand", "111 (copy).dat", false, false},
        MisplacedCase{"syncthingConflictCopy", "111.sync-conflict-20240131-235959-ABCDEFG.dat", false, true},
        MisplacedCase{"nextcloudConflictCopy", "111 (conflicted copy alice 2024-01-31 235959).dat", false, true},
        MisplacedCase{"dropboxConflictCopy", "111 (conflicted copy 2024-01-31).dat", false, true},
        MisplacedCase{"anotherStoresConflictCopy", "111 (conflicted copy 2024-01-31).dat", true, false},
        MisplacedCase{"anotherStoresFileUnderItsName", "222.dat", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A protected conflict copy with a changed comment marks Bank as in conflict. Keeping every
// version writes the copy as a new account, Bank (2), and removes the copy file. Both accounts
// then end protected and out of conflict.
TEST_F(ProtectedStoreTest, AConflictCopyIsSettledThroughTheProtectedWritePath)
{
    const std::string copyName = "111.sync-conflict-20240131-235959-ABCDEFG.dat";
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    AccountRecord changed = Secretive(u"Bank", "111");
    changed.Comment = u"changed on the laptop";
    WriteBytes(DataFile(copyName), ProtectedBytes(changed, "111.dat"));
    document->RefreshAccounts();
    ASSERT_EQ(NamesOf(document->Accounts()), std::vector<std::u16string>{u"Bank"});
    EXPECT_TRUE(document->Accounts().GetAt(0)->InConflict);
    const auto conflicts = document->Store().Conflicts();
    ASSERT_EQ(conflicts.size(), 1U);
    ASSERT_EQ(conflicts[0].versions.size(), 2U);
    // versions[1] is the copy, whose comment differs from the own file's.
    EXPECT_EQ(conflicts[0].versions[1].record.Comment.str(), u"changed on the laptop");

    const ConflictResolution kept = document->Store().KeepEveryVersion(conflicts[0]);
    ASSERT_TRUE(kept.Done());
    EXPECT_EQ(kept.newNames, std::vector<std::u16string>{u"Bank (2)"});
    EXPECT_FALSE(std::filesystem::exists(DataFile(copyName)));
    document->RefreshAccounts();
    std::vector<std::u16string> names = NamesOf(document->Accounts());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (std::vector<std::u16string>{u"Bank", u"Bank (2)"}));
    for (const auto& record : document->Accounts()) {
        EXPECT_FALSE(record->InConflict);
        EXPECT_FALSE(record->NotProtected);
        // Each account's file, found through its stem, carries the protection marker.
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(ReadBytes(AccountFilePath(folders.data, record->FileStem.view()))));
    }
}

TEST_F(ProtectedStoreTest, AScrambledCopyOfAProtectedAccountIsNeverMergedUnasked)
{
    // Anyone who can write to the data folder can put a scrambled file there:
    // its use count is not taken, and it goes only when the user says so.
    const std::string copyName = "111 (conflicted copy 2024-01-31).dat";
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    AccountRecord scrambled = Secretive(u"Bank", "111");
    scrambled.UseCount = 50;
    PutAccount(copyName, scrambled);
    document->RefreshAccounts();
    // There is one account, in conflict, and its count is the protected file's 0 rather than the
    // copy's 50.
    ASSERT_EQ(document->Accounts().GetCount(), 1);
    EXPECT_TRUE(document->Accounts().GetAt(0)->InConflict);
    EXPECT_EQ(document->Accounts().GetAt(0)->UseCount, 0U);
    AccountRecord mail = Secretive(u"Mail", "222");
    // Saving an unrelated account leaves the copy on disk, so no write settles the conflict by
    // itself.
    ASSERT_TRUE(document->Store().SaveAccount(mail));
    EXPECT_TRUE(std::filesystem::exists(DataFile(copyName)));
}

// A scrambled file put beside a protected account under a sync tool's conflict
// name, with someone else's login and a use count that would put it first.
struct PlantedKeepCase
{
    const char* name;
    const char* kept; // a file, or none for every version
    // The names of accounts expected to end flagged NotProtected after the keep, in list order.
    std::vector<std::u16string> notProtected;
    // The password that the browser's best match fills, or none.
    const char* bestFill;
};

class PlantedCopyTable : public ProtectedStoreTest, public ::testing::WithParamInterface<PlantedKeepCase>
{};

// A sync conflict name for stem 111, so the planted file opens as a copy of Bank.
constexpr const char* kPlantedCopy = "111.sync-conflict-20240131-235959-ABCDEFG.dat";

// Keeps the own file, the planted copy, or both. It then checks that each account's flag matches
// its file, that no protected account has the planted count, and what a best-match browser request
// fills.
TEST_P(PlantedCopyTable, IsKeptOnlyAsItIsMarkedAndNeverTheBrowsersBestMatch)
{
    const PlantedKeepCase& c = GetParam();
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    AccountRecord planted = Secretive(u"Bank", "111");
    // The copy carries a different user name and password, and a count far above the own file's 0.
    planted.Slots[kUserNameSlot].Value = "attacker";
    planted.Slots[kPasswordSlot].Value = "attackers-password";
    planted.UseCount = 9999;
    PutAccount(kPlantedCopy, planted);
    document->RefreshAccounts();
    const auto conflicts = document->Store().Conflicts();
    ASSERT_EQ(conflicts.size(), 1U);
    ASSERT_EQ(conflicts[0].versions.size(), 2U);
    // Version 0 is the own protected file; version 1 is the scrambled copy.
    EXPECT_FALSE(conflicts[0].versions[0].record.NotProtected);
    EXPECT_TRUE(conflicts[0].versions[1].record.NotProtected);
    // A null kept means every version, and it is passed on as an empty name.
    const std::string kept = c.kept != nullptr ? c.kept : "";
    // True unless the own file is kept: keeping the copy or keeping every version both keep a
    // scrambled account.
    EXPECT_EQ(conflicts[0].KeepsNotProtected(kept), kept != "111.dat");

    // An empty name keeps every version; any other name keeps just that file.
    ASSERT_TRUE((kept.empty() ? document->Store().KeepEveryVersion(conflicts[0])
                              : document->Store().KeepVersion(conflicts[0], kept))
                    .Done());
    document->RefreshAccounts();
    std::vector<std::u16string> notProtected;
    for (const auto& record : document->Accounts()) {
        // An account counts as scrambled when its file lacks the marker, and that must agree with
        // its flag.
        const bool scrambled =
            !ProtectedAccountFile::HasMarker(ReadBytes(AccountFilePath(folders.data, record->FileStem.view())));
        EXPECT_EQ(scrambled, record->NotProtected) << ToEightBit(record->AccountName.view());
        if (record->NotProtected) {
            notProtected.push_back(record->AccountName.str());
        } else {
            // No count from the planted file reaches a protected account.
            EXPECT_EQ(record->UseCount, 0U);
        }
    }
    EXPECT_EQ(notProtected, c.notProtected);

    // A best-match request for a page on the account's site. fill is an object holding a password,
    // or null.
    const nlohmann::json best = AnswerFromAccounts(
        {{"id", 1}, {"type", "best"}, {"url", "https://secret.example/login"}}, document->Accounts());
    if (c.bestFill != nullptr) {
        ASSERT_TRUE(best["fill"].is_object()) << best.dump();
        EXPECT_EQ(best["fill"]["password"], c.bestFill);
    } else {
        EXPECT_TRUE(best["fill"].is_null()) << best.dump();
    }
}

// Keeping the own file flags nothing and fills the real password. Keeping the copy flags Bank and
// fills nothing. Keeping both flags only Bank (2), and the best match still fills the real
// password.
INSTANTIATE_TEST_SUITE_P(ProtectedStore, PlantedCopyTable,
                         ::testing::Values(PlantedKeepCase{"keepTheOwnFile", "111.dat", {}, "hunter2-password"},
                                           PlantedKeepCase{"keepThePlantedCopy", kPlantedCopy, {u"Bank"}, nullptr},
                                           PlantedKeepCase{"keepBoth", nullptr, {u"Bank (2)"}, "hunter2-password"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProtectedStoreTest, AChangedByteAnywhereDropsThatAccountOnlyAndWholeAndNamesIt)
{
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    const Bytes good = ProtectedBytes(Secretive(u"Mail", "222"), "222.dat");
    for (std::size_t i = 0; i < good.size(); ++i) {
        Bytes changed = good;
        changed[i] ^= 0x01;
        WriteBytes(DataFile("222.dat"), changed);
        EXPECT_EQ(Loaded(), std::vector<std::u16string>{u"Bank"}) << "byte " << i;
        EXPECT_EQ(document->Store().UnopenedFiles(), std::vector<std::string>{"222.dat"}) << "byte " << i;

        AccountRecord record = Secretive(u"Mail", "222");
        record.Comment = u"as shown";
        // ReloadAccount succeeds but takes nothing from the damaged file, so the shown comment
        // stays.
        ASSERT_TRUE(document->Store().ReloadAccount(record));
        EXPECT_EQ(record.Comment.str(), u"as shown") << "byte " << i;
    }
}

TEST_F(ProtectedStoreTest, AnotherStoresFilesAreNoAccounts)
{
    // The same store id but a new data key: the file fails to open and is named, while the own
    // file loads.
    const StoreKey foreign = Held(NewDataKey(), storeId);
    WriteBytes(DataFile("444.dat"), *ProtectedAccountFile::Write(Secretive(u"Foreign", "444"), foreign, "444"));
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    EXPECT_EQ(Loaded(), std::vector<std::u16string>{u"Bank"});
    EXPECT_EQ(document->Store().UnopenedFiles(), std::vector<std::string>{"444.dat"});
}

// Refreshes follow every change on disk: a file that does not open is named
// when it first appears, with all that do not open, and not at every refresh.
TEST_F(ProtectedStoreTest, AFileThatDoesNotOpenIsNamedWhenItFirstAppears)
{
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    document->RefreshAccounts();
    // No message is shown while every file opens.
    EXPECT_TRUE(desktop.messages.empty());
    WriteBytes(DataFile("222.dat"), ReadBytes(DataFile("111.dat")));
    // A byte copy of 111.dat under stem 222 does not open. Two refreshes follow, yet only one
    // message is shown.
    document->RefreshAccounts();
    document->RefreshAccounts();
    ASSERT_EQ(desktop.messages.size(), 1U);
    // Each unopened name sits on its own line, indented four spaces.
    EXPECT_NE(desktop.messages[0].text.find(u"\n    222.dat"), std::u16string::npos);

    WriteBytes(DataFile("333.dat"), ReadBytes(DataFile("111.dat")));
    document->RefreshAccounts();
    ASSERT_EQ(desktop.messages.size(), 2U);
    // A new unopenable file brings a new message listing both files, 222.dat then 333.dat.
    EXPECT_NE(desktop.messages[1].text.find(u"\n    222.dat\n    333.dat"), std::u16string::npos);

    std::filesystem::remove(DataFile("222.dat"));
    std::filesystem::remove(DataFile("333.dat"));
    document->RefreshAccounts();
    // Removing both files shows no further message.
    EXPECT_EQ(desktop.messages.size(), 2U);
    // Gone and back: named again.
    WriteBytes(DataFile("222.dat"), ReadBytes(DataFile("111.dat")));
    document->RefreshAccounts();
    EXPECT_EQ(desktop.messages.size(), 3U);
}

// With the key dropped, only the scrambled file loads. Saves of an existing or a new account both
// fail, the scrambled file is untouched, and no file is added.
TEST_F(ProtectedStoreTest, ALockedProtectedStoreReadsOnlyScrambledFilesAndWritesNothing)
{
    PutProtected("111.dat", Secretive(u"Bank", "111"));
    PutAccount("333.dat", Secretive(u"Old", "333"));
    document->Store().UseStoreKey(std::nullopt);
    EXPECT_EQ(Loaded(), std::vector<std::u16string>{u"Old"});

    const Bytes before = ReadBytes(DataFile("333.dat"));
    AccountRecord record = Secretive(u"Old", "333");
    EXPECT_FALSE(document->Store().SaveAccount(record));
    AccountRecord fresh = Account(u"New");
    EXPECT_FALSE(document->Store().SaveAccount(fresh));
    EXPECT_EQ(ReadBytes(DataFile("333.dat")), before);
    // The folder still holds exactly the two account files and the key file.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"111.dat", "333.dat", "Protection.key"}));
}

// Builds the legacy combined file by hand: a header for the user with a record count of 2,
// followed by both account lines scrambled under the user and stored as little-endian UTF-16.
TEST_F(ProtectedStoreTest, TheLegacyCombinedFileConvertsIntoProtectedFiles)
{
    const std::u16string lines = FormatAccountLine(Secretive(u"One", "1")) + FormatAccountLine(Secretive(u"Two", "2"));
    Bytes bytes;
    auto header = AccountFileHeader::ForUser(kUser);
    header.recordCount = 2;
    const auto encoded = header.Encode();
    bytes.assign(encoded.begin(), encoded.end());
    std::u16string body = lines;
    ScrambleText(body, kUser);
    for (const char16_t unit : body) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    WriteBytes(DataFile("LedgerKeeper.dat"), bytes);
    // Migration writes one protected file per account, named by stem, and both accounts then load.
    ASSERT_TRUE(document->Store().MigrateCombinedFile());
    for (const char* name : {"1.dat", "2.dat"}) {
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(ReadBytes(DataFile(name)))) << name;
    }
    EXPECT_EQ(Loaded(), (std::vector<std::u16string>{u"One", u"Two"}));
}

TEST_F(ProtectedStoreTest, CoreDumpsStayBlockedWhileTheKeyIsHeld)
{
    // Core dumps are reported as blocked while the fixture's key is held; UseStoreKey(nullopt)
    // then leaves the store without a key.
    EXPECT_TRUE(CoreDumpBlock::Blocked());
    EXPECT_NE(document->Store().GetStoreKey(), nullptr);
    document->Store().UseStoreKey(std::nullopt);
    EXPECT_EQ(document->Store().GetStoreKey(), nullptr);
}

// Without a key file and without a key, nothing differs from a store that
// never heard of protection.
class UnprotectedStoreTest : public test::StoreFixture
{
protected:
    std::unique_ptr<CReaderDoc> document = MakeDocument();
};

// With no key file and no protected files, scrambled files load unflagged and nothing is unopened.
// A save writes exactly what WriteAccountFile makes, with no refusal recorded.
TEST_F(UnprotectedStoreTest, WritesScrambledAsEver)
{
    PutAccount("333.dat", Account(u"Plain", "333"));
    AccountList list;
    document->Store().LoadAllAccounts(list);
    EXPECT_EQ(NamesOf(list), std::vector<std::u16string>{u"Plain"});
    EXPECT_FALSE(list.GetAt(0)->NotProtected);
    EXPECT_TRUE(document->Store().UnopenedFiles().empty());
    EXPECT_FALSE(document->Store().IsProtectedStore());
    EXPECT_FALSE(document->Store().KeyFileMissing());

    AccountRecord record = Account(u"Plain", "333");
    ASSERT_TRUE(document->Store().SaveAccount(record));
    EXPECT_EQ(ReadBytes(DataFile("333.dat")), WriteAccountFile(record, kUser));
    EXPECT_EQ(document->Store().LastWriteRefusal(), WriteRefusal::None);
}

// Protected account files without a key file: their key is lost (deleted, not
// synced, not restored). They are named, and nothing is written scrambled
// beside them, before the first load as after it.
TEST_F(UnprotectedStoreTest, SkipsProtectedFilesNamingThemAndWritesNothingBesideThem)
{
    // The protected file is made under another store id, with a key that no key file holds.
    const StoreKey key = Held(NewDataKey(), OtherId());
    WriteBytes(DataFile("111.dat"), *ProtectedAccountFile::Write(Account(u"Hidden", "111"), key, "111"));
    PutAccount("333.dat", Account(u"Plain", "333"));
    const Bytes plain = ReadBytes(DataFile("333.dat"));

    AccountRecord before = Account(u"Plain", "333");
    // The first document refuses the save even before any load, and records a missing key file as
    // the reason.
    EXPECT_FALSE(document->Store().SaveAccount(before)) << "before any load";
    EXPECT_EQ(document->Store().LastWriteRefusal(), WriteRefusal::KeyFileMissing);

    // A second document does the load: it lists only the scrambled account and names 111.dat. It
    // reports a missing key file rather than a protected store.
    auto loaded = MakeDocument();
    AccountList list;
    loaded->Store().LoadAllAccounts(list);
    EXPECT_EQ(NamesOf(list), std::vector<std::u16string>{u"Plain"});
    EXPECT_EQ(loaded->Store().UnopenedFiles(), std::vector<std::string>{"111.dat"});
    EXPECT_FALSE(loaded->Store().IsProtectedStore());
    EXPECT_TRUE(loaded->Store().KeyFileMissing());
    AccountRecord record = Account(u"Plain", "333");
    EXPECT_FALSE(loaded->Store().SaveAccount(record));
    EXPECT_EQ(loaded->Store().LastWriteRefusal(), WriteRefusal::KeyFileMissing);
    AccountRecord fresh = Account(u"New");
    // The batch path refuses the same way, giving one failed result whose cause is the
    // KeyFileMissing error code.
    AccountRecord* batch[] = {&fresh};
    const std::vector<FileResult> saved = loaded->Store().SaveAccounts(batch);
    ASSERT_EQ(saved.size(), 1u);
    ASSERT_FALSE(saved[0]);
    EXPECT_EQ(saved[0].failure->cause, make_error_code(StoreRefusal::KeyFileMissing));
    // Nothing was rewritten, and no file was added beside the protected one.
    EXPECT_EQ(ReadBytes(DataFile("333.dat")), plain);
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"111.dat", "333.dat"}));
}

} // namespace
} // namespace lk
