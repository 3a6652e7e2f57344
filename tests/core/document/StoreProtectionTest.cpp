// Turning protection on and off, changing the master password and unlocking,
// on a small data folder.
#include "core/document/StoreProtection.h"

#include "core/browser/FillPermissions.h"
#include "core/document/ImportCommand.h"
#include "core/document/StoreFixture.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountLine.h"
#include "core/transfer/TransferText.h"
#include "support/FirstFormatKeyFile.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace lk {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

// Copies the text into a SecretBuffer; the result of CopyOf is dereferenced unchecked, so every
// call here relies on the copy succeeding.
SecretBuffer Password(std::string_view text)
{
    return std::move(*SecretBuffer::CopyOf(text));
}

// The least derivation cost keeps each protect and each change of master password quick; every
// test passes this same cost.
constexpr KeyDerivationCost kCheap = KeyDerivationCost::Least();

// Each test starts from two accounts saved by the store's user, with stems 111 and 222, and two
// files that must never change: a file that is no account and an account file written for another
// user.
class StoreProtectionTest : public test::StoreFixture
{
protected:
    StoreProtectionTest()
    {
        // Every saved account gets the same url, first slot value and comment, so the protected
        // bytes can be searched for these plain fields.
        for (const auto& [name, stem] : {std::pair{u"Bank", "111"}, std::pair{u"Mail", "222"}}) {
            AccountRecord record = Account(name, stem);
            record.Url = "https://secret.example";
            record.Slots[0].Value = "hunter2-password";
            record.Comment = u"only for me";
            EXPECT_TRUE(document->Store().SaveAccount(record));
            // The bytes as saved before any protection, kept per stem: turning protection off is
            // compared against them byte for byte, and a test can write them back to undo
            // protection for one file.
            scrambled[stem] = ReadBytes(DataFile(std::string(stem) + ".dat"));
        }
        // Files that are no accounts of this user stay as they are.
        WriteBytes(DataFile("notes.dat"), Bytes{'h', 'e', 'l', 'l', 'o'});
        AccountRecord foreign = Account(u"Foreign", "333");
        // Written under another user name, so this store's user does not own the file; protecting
        // and unprotecting must leave it alone.
        WriteBytes(DataFile("333.dat"), WriteAccountFile(foreign, u"someone-else"));
        // Snapshot of the two foreign files, compared after each operation by
        // ExpectOthersUntouched.
        others = {{"notes.dat", ReadBytes(DataFile("notes.dat"))}, {"333.dat", ReadBytes(DataFile("333.dat"))}};
    }

    // Names as the store loads them; for a protected store without a key this list is empty.
    std::vector<std::u16string> Loaded(CReaderDoc& doc)
    {
        AccountList list;
        doc.Store().LoadAllAccounts(list);
        return NamesOf(list);
    }

    // Sorted, for lists that hold an account saved after the fixture, whose place in the load
    // order is not relied on.
    std::vector<std::u16string> LoadedSorted(CReaderDoc& doc)
    {
        std::vector<std::u16string> names = Loaded(doc);
        std::sort(names.begin(), names.end());
        return names;
    }

    void ExpectOthersUntouched()
    {
        for (const auto& [name, bytes] : others) {
            EXPECT_EQ(ReadBytes(DataFile(name)), bytes) << name;
        }
    }

    // The path comes from ProtectionKeyFile itself, so the tests look where the store writes.
    std::filesystem::path KeyFile() const { return ProtectionKeyFile::PathIn(folders.data); }

    // The document the fixture saves through; tests build more documents with MakeDocument to see
    // the folder as a fresh start does, without the key this one may hold.
    std::unique_ptr<CReaderDoc> document = MakeDocument();
    std::map<std::string, Bytes> scrambled;
    std::map<std::string, Bytes> others;
};

TEST_F(StoreProtectionTest, TurningOnWritesTheKeyFileAndProtectsEveryAccountFile)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    struct stat info
    {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
    // Only the owner may read and write the key file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    for (const std::string name : {"111.dat", "222.dat"}) {
        const Bytes bytes = ReadBytes(DataFile(name));
        EXPECT_TRUE(ProtectedAccountFile::HasMarker(bytes)) << name;
        // A protected file is no longer an account file, neither for the store's user nor for an
        // empty user name.
        EXPECT_EQ(ReadAccountFile(bytes, kUser).outcome, AccountFileOutcome::NotAccount) << name;
        EXPECT_EQ(ReadAccountFile(bytes, u"").outcome, AccountFileOutcome::NotAccount) << name;
        // Neither plain field may appear anywhere in the protected bytes.
        for (const std::string_view field : {"secret.example", "hunter2-password"}) {
            EXPECT_EQ(std::search(bytes.begin(), bytes.end(), field.begin(), field.end()), bytes.end());
        }
    }
    ExpectOthersUntouched();
    // The document that protected the store keeps the key and still loads both accounts.
    ASSERT_NE(document->Store().GetStoreKey(), nullptr);
    EXPECT_EQ(Loaded(*document), (std::vector<std::u16string>{u"Bank", u"Mail"}));

    // Without the key the store shows nothing of them.
    auto locked = MakeDocument();
    // A fresh document sees that the store is protected, but without a key it loads nothing.
    EXPECT_TRUE(locked->Store().IsProtectedStore());
    EXPECT_TRUE(Loaded(*locked).empty());
}

TEST_F(StoreProtectionTest, AnImportIntoAProtectedStoreWritesProtectedFilesOnly)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    AccountRecord imported = Account(u"Imported");
    imported.Url = "https://imported.example";
    const std::filesystem::path file = temp.path() / "import.txt";
    // The import file holds one account line, encoded as UTF-16 LE.
    WriteBytes(file, EncodeUtf16Le(FormatAccountLine(imported)));

    // Locked: nothing is written.
    auto locked = MakeDocument();
    // The scripted desktop hands this file to the import when it asks for one.
    desktop.chosenFiles = {file};
    EXPECT_EQ(ImportAccounts(*locked), TransferOutcome::Failed);
    // Counted after the failed import, so any file it had written would show here.
    EXPECT_EQ(DataFiles().size(), 5u); // the two accounts, the two others, the key file

    // Unlocked: the new account's file is protected like the others.
    desktop.chosenFiles = {file};
    EXPECT_EQ(ImportAccounts(*document), TransferOutcome::Done);
    std::vector<std::u16string> names = Loaded(*document);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Bank", u"Imported", u"Mail"}));
    // Every file except the two foreign ones and the key file, including the new account's file,
    // must carry the protection marker.
    for (const std::string& name : DataFiles()) {
        if (name != "notes.dat" && name != "333.dat" && name != KeyFile().filename().string()) {
            EXPECT_TRUE(ProtectedAccountFile::HasMarker(ReadBytes(DataFile(name)))) << name;
        }
    }
    ExpectOthersUntouched();
}

TEST_F(StoreProtectionTest, UnlockingTellsTheRightPasswordFromAWrongOneAndADamagedFile)
{
    // Before protection there is no key file, so unlocking reports NotProtected rather than a
    // wrong password.
    auto none = UnlockStore(folders.data, Password("master"));
    EXPECT_EQ(none.outcome, ProtectionOutcome::NotProtected);
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);

    auto other = MakeDocument();
    // Passwords differ by case: "Master" does not open a store protected with "master".
    EXPECT_EQ(UnlockStore(folders.data, Password("Master")).outcome, ProtectionOutcome::WrongPassword);
    UnlockResult right = UnlockStore(folders.data, Password("master"));
    ASSERT_EQ(right.outcome, ProtectionOutcome::Done);
    // The key from UnlockStore, handed to another document, reads what the first document
    // protected.
    other->Store().UseStoreKey(std::move(right.key));
    EXPECT_EQ(Loaded(*other), (std::vector<std::u16string>{u"Bank", u"Mail"}));

    Bytes key = ReadBytes(KeyFile());
    // Flipping one bit in the key file makes even the right password report DamagedKeyFile rather
    // than WrongPassword.
    key[50] ^= 1;
    WriteBytes(KeyFile(), key);
    EXPECT_EQ(UnlockStore(folders.data, Password("master")).outcome, ProtectionOutcome::DamagedKeyFile);
}

TEST_F(StoreProtectionTest, TurningOnAgainNeedsTheMasterPasswordAndChangesNothingWithAWrongOne)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    const Bytes key = ReadBytes(KeyFile());
    const Bytes bank = ReadBytes(DataFile("111.dat"));
    auto other = MakeDocument();
    // A second protect with a wrong password fails before writing: the key, the key file and the
    // protected file are all as before.
    EXPECT_EQ(ProtectStore(other->Store(), Password("wrong"), kCheap), ProtectionOutcome::WrongPassword);
    EXPECT_EQ(other->Store().GetStoreKey(), nullptr);
    EXPECT_EQ(ReadBytes(KeyFile()), key);
    EXPECT_EQ(ReadBytes(DataFile("111.dat")), bank);
    // With the right one it protects what is still scrambled and keeps the key.
    WriteBytes(DataFile("222.dat"), scrambled["222"]);
    EXPECT_EQ(ProtectStore(other->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    EXPECT_EQ(ReadBytes(KeyFile()), key);
    EXPECT_EQ(ReadBytes(DataFile("111.dat")), bank);
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(ReadBytes(DataFile("222.dat"))));
}

TEST_F(StoreProtectionTest, TurningOffRestoresEveryFileByteForByteAndDeletesTheKeyFile)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    auto other = MakeDocument();
    // The unprotecting document holds no key; the password alone is enough.
    ASSERT_EQ(UnprotectStore(other->Store(), Password("master")), ProtectionOutcome::Done);
    EXPECT_FALSE(std::filesystem::exists(KeyFile()));
    EXPECT_EQ(other->Store().GetStoreKey(), nullptr);
    // Unprotected files equal the bytes saved before protection, so protecting and unprotecting
    // loses nothing.
    EXPECT_EQ(ReadBytes(DataFile("111.dat")), scrambled["111"]);
    EXPECT_EQ(ReadBytes(DataFile("222.dat")), scrambled["222"]);
    ExpectOthersUntouched();
    // The key file is gone and nothing new is left behind.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"111.dat", "222.dat", "333.dat", "notes.dat"}));
}

TEST_F(StoreProtectionTest, TurningOffWithAWrongPasswordChangesNothing)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    const Bytes bank = ReadBytes(DataFile("111.dat"));
    // A wrong password changes nothing: the key file stays and 111 keeps its protected bytes.
    EXPECT_EQ(UnprotectStore(document->Store(), Password("wrong")), ProtectionOutcome::WrongPassword);
    EXPECT_TRUE(std::filesystem::exists(KeyFile()));
    EXPECT_EQ(ReadBytes(DataFile("111.dat")), bank);
    EXPECT_EQ(UnprotectStore(MakeDocument()->Store(), Password("master")), ProtectionOutcome::Done);
    // Once the key file is gone, a second unprotect reports NotProtected.
    EXPECT_EQ(UnprotectStore(MakeDocument()->Store(), Password("master")), ProtectionOutcome::NotProtected);
}

TEST_F(StoreProtectionTest, ChangingTheMasterPasswordEncryptsEveryFileUnderANewDataKey)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("old"), kCheap), ProtectionOutcome::Done);
    const Bytes bank = ReadBytes(DataFile("111.dat"));
    const Bytes oldKeyFile = ReadBytes(KeyFile());
    // The change must keep this store id but replace the data key id.
    const StoreId store = document->Store().GetStoreKey()->Id();
    const DataKeyId oldKeyId = document->Store().GetStoreKey()->KeyId();
    auto changer = MakeDocument();
    EXPECT_EQ(ChangeMasterPassword(changer->Store(), Password("wrong"), Password("new"), kCheap),
              ProtectionOutcome::WrongPassword);
    EXPECT_EQ(ReadBytes(KeyFile()), oldKeyFile);
    EXPECT_EQ(ReadBytes(DataFile("111.dat")), bank);

    ASSERT_EQ(ChangeMasterPassword(changer->Store(), Password("old"), Password("new"), kCheap),
              ProtectionOutcome::Done);
    // Account files are rewritten under the new data key: their bytes differ but still carry the
    // marker.
    EXPECT_NE(ReadBytes(DataFile("111.dat")), bank);
    EXPECT_TRUE(ProtectedAccountFile::HasMarker(ReadBytes(DataFile("111.dat"))));
    ExpectOthersUntouched();
    EXPECT_EQ(UnlockStore(folders.data, Password("old")).outcome, ProtectionOutcome::WrongPassword);
    UnlockResult unlocked = UnlockStore(folders.data, Password("new"));
    ASSERT_EQ(unlocked.outcome, ProtectionOutcome::Done);
    EXPECT_EQ(unlocked.key->Id(), store) << "the same store";
    EXPECT_NE(unlocked.key->KeyId(), oldKeyId);
    // After a finished change, the unlocked key reports no Retiring key.
    EXPECT_EQ(unlocked.key->Retiring(), nullptr);
    auto other = MakeDocument();
    other->Store().UseStoreKey(std::move(unlocked.key));
    EXPECT_EQ(Loaded(*other), (std::vector<std::u16string>{u"Bank", u"Mail"}));

    // The document that changed it holds the new key and writes with it.
    ASSERT_NE(changer->Store().GetStoreKey(), nullptr);
    AccountRecord fresh = Account(u"Fresh");
    ASSERT_TRUE(changer->Store().SaveAccount(fresh));
    // A save by the changer shows up through the document that unlocked with the new password, so
    // both hold the same data key.
    EXPECT_EQ(LoadedSorted(*other), (std::vector<std::u16string>{u"Bank", u"Fresh", u"Mail"}));

    // A copy of the old key file with the old password opens nothing now.
    ProtectionKeyFile::Unwrapped old = ProtectionKeyFile::Unwrap(oldKeyFile, Password("old"));
    ASSERT_EQ(old.outcome, ProtectionKeyFile::Outcome::Unlocked);
    auto stale = MakeDocument();
    stale->Store().UseStoreKey(StoreKey::Hold(std::move(*old.dataKey), old.storeId, old.keyId));
    EXPECT_TRUE(Loaded(*stale).empty());

    // Run again with the same passwords, it finds the change finished.
    const Bytes after = ReadBytes(KeyFile());
    // A repeated old-to-new change returns Done and leaves the key file exactly as the first
    // change wrote it.
    EXPECT_EQ(ChangeMasterPassword(MakeDocument()->Store(), Password("old"), Password("new"), kCheap),
              ProtectionOutcome::Done);
    EXPECT_EQ(ReadBytes(KeyFile()), after);
    // A change from "new" goes through, so the first change made "new" the master password.
    EXPECT_EQ(ChangeMasterPassword(MakeDocument()->Store(), Password("new"), Password("x"), kCheap),
              ProtectionOutcome::Done);
}

TEST_F(StoreProtectionTest, TheBrowserSitesGoUnderTheNewDataKeyAndGoWithTheProtection)
{
    const AllowedSite bank{"111", "https://bank.example"};
    ASSERT_EQ(ProtectStore(document->Store(), Password("old"), kCheap), ProtectionOutcome::Done);
    // The site permission is written with the store's current key.
    ASSERT_TRUE(FillPermissions(folders.data, *document->Store().GetStoreKey()).RememberSite(bank));

    auto changer = MakeDocument();
    ASSERT_EQ(ChangeMasterPassword(changer->Store(), Password("old"), Password("new"), kCheap),
              ProtectionOutcome::Done);
    UnlockResult unlocked = UnlockStore(folders.data, Password("new"));
    ASSERT_EQ(unlocked.outcome, ProtectionOutcome::Done);
    EXPECT_TRUE(FillPermissions(folders.data, *unlocked.key).Allows(bank.stem, bank.origin));
    // After the change the permission reads only with the new key; the first document still holds
    // the old one.
    EXPECT_FALSE(FillPermissions(folders.data, *document->Store().GetStoreKey()).Allows(bank.stem, bank.origin))
        << "the old data key opens nothing";

    ASSERT_EQ(UnprotectStore(MakeDocument()->Store(), Password("new")), ProtectionOutcome::Done);
    // Unprotecting also removes the fill permissions file.
    EXPECT_FALSE(std::filesystem::exists(folders.data / FillPermissions::kFileName));
}

TEST_F(StoreProtectionTest, AStoreOfTheFirstKeyFileFormatKeepsItsIdThroughAChangeOfMasterPassword)
{
    // A key file of the first format, as older versions wrote it; protecting
    // again with it takes the scrambled files in under its key.
    const Bytes firstFormat = test::FirstFormatKeyFile(*ProtectionKeyFile::NewDataKey(), Password("old"));
    WriteBytes(KeyFile(), firstFormat);
    ASSERT_EQ(ProtectStore(document->Store(), Password("old"), kCheap), ProtectionOutcome::Done);
    // ProtectStore leaves the first-format key file exactly as it is.
    EXPECT_EQ(ReadBytes(KeyFile()), firstFormat);
    UnlockResult unlocked = UnlockStore(folders.data, Password("old"));
    ASSERT_EQ(unlocked.outcome, ProtectionOutcome::Done);
    const StoreId salt = unlocked.key->Id();
    // The store id of this first-format store equals the file's bytes from offset 40 on; the
    // change below must keep the same id.
    EXPECT_TRUE(std::equal(salt.begin(), salt.end(), firstFormat.begin() + 40));
    auto user = MakeDocument();
    user->Store().UseStoreKey(std::move(unlocked.key));
    EXPECT_EQ(Loaded(*user), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    AccountRecord fresh = Account(u"Fresh");
    // Saving under a key from a first-format file works like any other.
    EXPECT_TRUE(user->Store().SaveAccount(fresh)) << "a first-format key file is the store's as it was";

    auto changer = MakeDocument();
    ASSERT_EQ(ChangeMasterPassword(changer->Store(), Password("old"), Password("new"), kCheap),
              ProtectionOutcome::Done);
    // The change rewrites the key file at the current size kSize while keeping the store id, and
    // every account, including the one saved since, still loads.
    EXPECT_EQ(ReadBytes(KeyFile()).size(), ProtectionKeyFile::kSize);
    EXPECT_EQ(changer->Store().GetStoreKey()->Id(), salt);
    EXPECT_EQ(LoadedSorted(*changer), (std::vector<std::u16string>{u"Bank", u"Fresh", u"Mail"}));
}

TEST_F(StoreProtectionTest, ADamagedChecksumAloneNeitherStopsTheUnlockNorStays)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    const Bytes whole = ReadBytes(KeyFile());
    Bytes damaged = whole;
    // One bit of the last byte is flipped; further down, the right password brings back the exact
    // former bytes, so that byte is rebuilt from what the password opens.
    damaged.back() ^= 0x40;
    WriteBytes(KeyFile(), damaged);
    // A wrong password cannot vouch for the file: the damage is told, nothing mended.
    EXPECT_EQ(UnlockStore(folders.data, Password("wrong")).outcome, ProtectionOutcome::DamagedKeyFile);
    EXPECT_EQ(ReadBytes(KeyFile()), damaged);
    // The right one opens it, and the checksum is whole again.
    EXPECT_EQ(UnlockStore(folders.data, Password("master")).outcome, ProtectionOutcome::Done);
    // The repair rewrites the key file in place, keeping the owner-only mode.
    EXPECT_EQ(ReadBytes(KeyFile()), whole);
    struct stat info
    {};
    ASSERT_EQ(::stat(KeyFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(StoreProtectionTest, ChangingWithoutAKeyFileIsNotProtected)
{
    // With no key file a change reports NotProtected and creates no key file.
    EXPECT_EQ(ChangeMasterPassword(document->Store(), Password("a"), Password("b"), kCheap),
              ProtectionOutcome::NotProtected);
    EXPECT_FALSE(std::filesystem::exists(KeyFile()));
}

TEST_F(StoreProtectionTest, WithoutTheKeyFileOfItsProtectedFilesNothingChanges)
{
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    // Removing the key file leaves protected account files with no key to read them.
    std::filesystem::remove(KeyFile());
    const std::vector<std::string> files = DataFiles();
    // Protected account files are found by their marker alone, without the key file.
    EXPECT_TRUE(HoldsProtectedAccountFiles(folders.data));
    // Unlocking, protecting, unprotecting and changing the password each report KeyFileMissing;
    // none writes a key file or changes the file list.
    EXPECT_EQ(UnlockStore(folders.data, Password("master")).outcome, ProtectionOutcome::KeyFileMissing);
    EXPECT_EQ(ProtectStore(MakeDocument()->Store(), Password("master"), kCheap), ProtectionOutcome::KeyFileMissing);
    EXPECT_EQ(UnprotectStore(MakeDocument()->Store(), Password("master")), ProtectionOutcome::KeyFileMissing);
    EXPECT_EQ(ChangeMasterPassword(MakeDocument()->Store(), Password("master"), Password("b"), kCheap),
              ProtectionOutcome::KeyFileMissing);
    EXPECT_EQ(DataFiles(), files);
}

// A protected account file that the store's key does not open would be lost
// for good once the key is gone: removing protection or changing the master
// password refuses, names it, and changes nothing.
struct UnreadableCase
{
    // Case name, used as the test name suffix.
    const char* name;
    // The data folder file that receives the made bytes.
    std::string file;
    // The file's bytes, made from a protected account file of the store.
    std::function<Bytes(const Bytes& protectedFile)> make;
};

class UnreadableFileTest : public StoreProtectionTest, public ::testing::WithParamInterface<UnreadableCase>
{};

TEST_P(UnreadableFileTest, HoldsBackUnprotectAndChangeOfMasterPassword)
{
    const UnreadableCase& c = GetParam();
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    // The case's bytes, made from protected 111.dat, go into the data folder under the case's file
    // name.
    WriteBytes(DataFile(c.file), c.make(ReadBytes(DataFile("111.dat"))));
    // Snapshot of every data file, compared after each refused operation.
    std::map<std::string, Bytes> before;
    for (const std::string& name : DataFiles()) {
        before[name] = ReadBytes(DataFile(name));
    }
    const auto expectNothingChanged = [&] {
        std::map<std::string, Bytes> now;
        for (const std::string& name : DataFiles()) {
            now[name] = ReadBytes(DataFile(name));
        }
        EXPECT_EQ(now, before);
    };

    const ProtectionResult unprotected = UnprotectStore(MakeDocument()->Store(), Password("master"));
    EXPECT_EQ(unprotected, ProtectionOutcome::UnreadableFiles);
    // Only the one unreadable file is named.
    EXPECT_EQ(unprotected.unreadableFiles, std::vector<std::string>{c.file});
    expectNothingChanged();

    const ProtectionResult changed =
        ChangeMasterPassword(MakeDocument()->Store(), Password("master"), Password("b"), kCheap);
    EXPECT_EQ(changed, ProtectionOutcome::UnreadableFiles);
    EXPECT_EQ(changed.unreadableFiles, std::vector<std::string>{c.file});
    expectNothingChanged();

    // Moved away, the rest goes through.
    std::filesystem::rename(DataFile(c.file), temp.path() / c.file);
    EXPECT_EQ(UnprotectStore(MakeDocument()->Store(), Password("master")), ProtectionOutcome::Done);
    EXPECT_EQ(ReadBytes(DataFile("222.dat")), scrambled["222"]);
}

INSTANTIATE_TEST_SUITE_P(
    StoreProtection, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"aChangedByte", "111.dat",
                                     [](const Bytes& bytes) {
                                         Bytes changed = bytes;
                                         changed.back() ^= 1;
                                         return changed;
                                     }},
                      UnreadableCase{"anotherStoresFile", "444.dat",
                                     [](const Bytes&) {
                                         // A protected file written under a freshly made data key
                                         // and store id, which this store's key cannot open.
                                         auto otherKey = StoreKey::Hold(std::move(*ProtectionKeyFile::NewDataKey()),
                                                                        ProtectionKeyFile::NewId());
                                         return *ProtectedAccountFile::Write(
                                             test::StoreFixture::Account(u"Foreign", "444"), *otherKey, "444");
                                     }},
                      UnreadableCase{"copiedUnderAnotherName", "666.dat", [](const Bytes& bytes) { return bytes; }},
                      UnreadableCase{"cutShort", "555.dat",
                                     [](const Bytes& bytes) { return Bytes(bytes.begin(), bytes.begin() + 50); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds the size of every file this process writes below `bytes`: the key file
// fits, an account file does not.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // SIGXFSZ is ignored so a write beyond the limit fails with file_too_large instead of
        // ending the process; only the soft limit is lowered, and the previous limits are kept.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit and then the signal handler are put back as they were before.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(StoreProtectionTest, AFileThatCannotBeWrittenFailsButTheStoreLoadsWhole)
{
    {
        // At kSize, the protect fails with a .dat file of the data folder named and file_too_large
        // as the cause.
        const FileSizeLimit limit(ProtectionKeyFile::kSize);
        const ProtectionResult result = ProtectStore(document->Store(), Password("master"), kCheap);
        EXPECT_EQ(result, ProtectionOutcome::Failed);
        ASSERT_TRUE(result.failure.has_value()) << "the failure names the account file and why";
        EXPECT_EQ(result.failure->path.parent_path(), folders.data);
        EXPECT_EQ(result.failure->path.extension(), ".dat");
        EXPECT_EQ(result.failure->cause, std::make_error_code(std::errc::file_too_large));
    }
    // After the failure, 111 still has its unprotected bytes, yet the key file was written: it
    // unlocks, and the partly protected store loads both accounts.
    EXPECT_EQ(ReadBytes(DataFile("111.dat")), scrambled["111"]);
    auto other = MakeDocument();
    UnlockResult unlocked = UnlockStore(folders.data, Password("master"));
    ASSERT_EQ(unlocked.outcome, ProtectionOutcome::Done);
    other->Store().UseStoreKey(std::move(unlocked.key));
    EXPECT_EQ(Loaded(*other), (std::vector<std::u16string>{u"Bank", u"Mail"}));

    // Without the limit, a second protect finishes the rest.
    ASSERT_EQ(ProtectStore(other->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    {
        // At 100 bytes, unprotect fails writing a file; the key file and the held key remain, and
        // every account still loads.
        const FileSizeLimit limit(100);
        const ProtectionResult result = UnprotectStore(other->Store(), Password("master"));
        EXPECT_EQ(result, ProtectionOutcome::Failed);
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->cause, std::make_error_code(std::errc::file_too_large));
    }
    EXPECT_TRUE(std::filesystem::exists(KeyFile()));
    EXPECT_NE(other->Store().GetStoreKey(), nullptr);
    EXPECT_EQ(Loaded(*other), (std::vector<std::u16string>{u"Bank", u"Mail"}));
}

} // namespace
} // namespace lk
