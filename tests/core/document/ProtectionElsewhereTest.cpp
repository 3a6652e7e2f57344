// Protection belongs to the store, not to a document: a document whose store
// was protected, unprotected or given another master password by someone else
// after it got its key (or none) writes nothing until it holds the key the
// store has now; then the write goes through, readable by that key.
#include "core/document/ImportCommand.h"
#include "core/document/StoreFixture.h"
#include "core/document/StoreProtection.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountLine.h"
#include "core/transfer/TransferText.h"

#include <functional>
#include <map>

namespace lk {
namespace {

using test::ReadBytes;
using test::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr KeyDerivationCost kCheap = KeyDerivationCost::Least();

SecretBuffer Password(std::string_view text)
{
    return std::move(*SecretBuffer::CopyOf(text));
}

struct ElsewhereCase
{
    const char* name;
    const char* before; // the master password when the document got its key; null: not protected then
    std::function<void(CReaderDoc& other, const std::filesystem::path& data)> change;
    const char* after; // the master password that opens the store now; null: not protected now
    // Whether the document can be given what it needs now: not when protected
    // files are left without their key file.
    bool renewable = true;
};

class ProtectionElsewhereTest : public test::StoreFixture, public ::testing::WithParamInterface<ElsewhereCase>
{
protected:
    std::map<std::string, Bytes> Snapshot() const
    {
        std::map<std::string, Bytes> files;
        for (const std::string& name : DataFiles()) {
            files[name] = ReadBytes(DataFile(name));
        }
        return files;
    }

    // The names a document loads with the key the store's master password gives now.
    std::vector<std::u16string> LoadedNow(const char* password)
    {
        auto reader = MakeDocument();
        if (password != nullptr) {
            UnlockResult unlocked = UnlockStore(folders.data, Password(password));
            EXPECT_EQ(unlocked.outcome, ProtectionOutcome::Done);
            reader->Store().UseStoreKey(std::move(unlocked.key));
        }
        AccountList list;
        reader->Store().LoadAllAccounts(list);
        std::vector<std::u16string> names = NamesOf(list);
        std::sort(names.begin(), names.end());
        return names;
    }

    // What the window does: the key of the store as it is now, asked for again.
    bool Renew(AccountStore& store, const char* password)
    {
        ++renewals;
        if (!ProtectionKeyFile::ExistsIn(folders.data)) {
            if (HoldsProtectedAccountFiles(folders.data)) {
                return false;
            }
            store.UseStoreKey(std::nullopt);
            return true;
        }
        UnlockResult unlocked = UnlockStore(folders.data, Password(password));
        store.UseStoreKey(std::move(unlocked.key));
        return unlocked.outcome == ProtectionOutcome::Done;
    }

    int renewals = 0;
};

using Write = std::function<bool(CReaderDoc&, AccountRecord&)>;

const std::vector<std::pair<const char*, Write>>& Writers()
{
    static const std::vector<std::pair<const char*, Write>> writers{
        {"Save", [](CReaderDoc& document, AccountRecord& record) { return document.Store().SaveAccount(record); }},
        {"Login", [](CReaderDoc& document,
                     AccountRecord& record) { return document.Store().SaveAccountKeepingUses(record, 1); }},
    };
    return writers;
}

TEST_P(ProtectionElsewhereTest, NothingIsWrittenUntilTheDocumentHoldsTheStoresKeyAgain)
{
    const ElsewhereCase& c = GetParam();
    for (const auto& [writerName, write] : Writers()) {
        SCOPED_TRACE(writerName);
        std::filesystem::remove_all(folders.data);
        auto document = MakeDocument();
        AccountRecord bank = Account(u"Bank", "111");
        ASSERT_TRUE(document->Store().SaveAccount(bank));
        if (c.before != nullptr) {
            ASSERT_EQ(ProtectStore(document->Store(), Password(c.before), kCheap), ProtectionOutcome::Done);
        }
        auto other = MakeDocument();
        c.change(*other, folders.data);
        other.reset();
        const auto before = Snapshot();

        // Without a way to renew its key, the document writes nothing and says why.
        AccountRecord late = Account(u"Late");
        EXPECT_FALSE(write(*document, late));
        EXPECT_EQ(document->Store().LastWriteRefusal(), WriteRefusal::ProtectionChanged);
        AccountRecord shown = Account(u"Bank", "111");
        EXPECT_FALSE(write(*document, shown));
        EXPECT_EQ(Snapshot(), before);

        // With one (the window asks for the master password again), it writes
        // under the key the store has now, once renewed.
        renewals = 0;
        document->Store().SetKeyRenewal([&](AccountStore& renewing) { return Renew(renewing, c.after); });
        AccountRecord renewed = Account(u"Late");
        EXPECT_EQ(write(*document, renewed), c.renewable);
        EXPECT_EQ(renewals, 1);
        if (!c.renewable) {
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        EXPECT_EQ(document->Store().LastWriteRefusal(), WriteRefusal::None);
        EXPECT_EQ(LoadedNow(c.after), (std::vector<std::u16string>{u"Bank", u"Late"}));
        const Bytes written = ReadBytes(DataFile(renewed.FileStem.str() + ".dat"));
        EXPECT_EQ(ProtectedAccountFile::HasMarker(written), c.after != nullptr);
        // And the next write needs no renewal.
        AccountRecord next = Account(u"Next");
        EXPECT_TRUE(write(*document, next));
        EXPECT_EQ(renewals, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Protection, ProtectionElsewhereTest,
    ::testing::Values(
        ElsewhereCase{"unprotected", "master",
                      [](CReaderDoc& other, const std::filesystem::path&) {
                          EXPECT_EQ(UnprotectStore(other.Store(), Password("master")), ProtectionOutcome::Done);
                      },
                      nullptr},
        ElsewhereCase{"protected", nullptr,
                      [](CReaderDoc& other, const std::filesystem::path&) {
                          EXPECT_EQ(ProtectStore(other.Store(), Password("master"), kCheap), ProtectionOutcome::Done);
                      },
                      "master"},
        ElsewhereCase{"masterPasswordChanged", "master",
                      [](CReaderDoc& other, const std::filesystem::path&) {
                          EXPECT_EQ(ChangeMasterPassword(other.Store(), Password("master"), Password("new"), kCheap),
                                    ProtectionOutcome::Done);
                      },
                      "new"},
        ElsewhereCase{"protectedAnew", "master",
                      [](CReaderDoc& other, const std::filesystem::path&) {
                          EXPECT_EQ(UnprotectStore(other.Store(), Password("master")), ProtectionOutcome::Done);
                          EXPECT_EQ(ProtectStore(other.Store(), Password("master"), kCheap), ProtectionOutcome::Done);
                      },
                      "master"},
        ElsewhereCase{"keyFileDeleted", "master",
                      [](CReaderDoc&, const std::filesystem::path& data) {
                          std::filesystem::remove(ProtectionKeyFile::PathIn(data));
                      },
                      nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An import holds the store lock from its load to its last save: a change of
// protection found then fails it whole, with nothing written and nothing asked.
TEST_F(ProtectionElsewhereTest, AnImportIntoAStoreWhoseProtectionChangedWritesNothing)
{
    auto document = MakeDocument();
    ASSERT_EQ(ProtectStore(document->Store(), Password("master"), kCheap), ProtectionOutcome::Done);
    EXPECT_EQ(ChangeMasterPassword(MakeDocument()->Store(), Password("master"), Password("new"), kCheap),
              ProtectionOutcome::Done);
    document->Store().SetKeyRenewal([&](AccountStore&) {
        ++renewals;
        return false;
    });
    AccountRecord imported = Account(u"Imported");
    imported.Url = "https://imported.example";
    const std::filesystem::path file = temp.path() / "import.txt";
    WriteBytes(file, EncodeUtf16Le(FormatAccountLine(imported)));
    desktop.chosenFiles = {file};
    const auto before = Snapshot();
    EXPECT_EQ(ImportAccounts(*document), TransferOutcome::Failed);
    EXPECT_EQ(document->Store().LastWriteRefusal(), WriteRefusal::ProtectionChanged);
    EXPECT_EQ(renewals, 0);
    EXPECT_EQ(Snapshot(), before);
}

} // namespace
} // namespace lk
