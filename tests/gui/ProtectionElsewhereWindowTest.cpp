// The window's store whose protection another program changes while the window
// holds its key: a save writes nothing until the window holds the key the store
// has now, asked for again with the unlock dialog; protected files without
// their key file are told at start and never written beside.
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/document/StoreProtection.h"
#include "core/platform/UserName.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/protect/ProtectionKeyFile.h"
#include "core/store/AccountFile.h"
#include "gui/toolkit/CommandIds.h"

#include <QLineEdit>

namespace lk::test {
namespace {

class ProtectionElsewhereWindowTest : public ProtectedAppFixture
{
protected:
    // What another program does to the store while the window is open.
    void Elsewhere(const std::function<void(CReaderDoc&)>& change)
    {
        CReaderDoc other(DocumentContext{folders, CurrentUserName(), nullptr, nullptr});
        change(other);
    }

    // Changes Mail's URL in the form and saves it.
    void SaveMail()
    {
        SelectInTab(1, u"Mail");
        desktop.messages.clear();
        desktop.answers = {true};
        Box(ctl::kUrlBox)->setText("https://changed.example");
        ASSERT_TRUE(Command(cmd::kAccountSave));
        Settle();
    }

    // Mail's URL as the store holds it now, opened with `master` (none: not protected).
    std::string StoredMailUrl(const char* master)
    {
        CReaderDoc reader(DocumentContext{folders, CurrentUserName(), nullptr, nullptr});
        if (master != nullptr) {
            UnlockResult unlocked = UnlockStore(folders.data, Secret(master));
            EXPECT_EQ(unlocked.outcome, ProtectionOutcome::Done);
            reader.Store().UseStoreKey(std::move(unlocked.key));
        }
        AccountList list;
        reader.Store().LoadAllAccounts(list);
        for (const auto& record : list) {
            if (record->AccountName.str() == u"Mail") {
                return record->Url.str();
            }
        }
        return "(none)";
    }

    bool Told(std::u16string_view part) const
    {
        return std::any_of(desktop.messages.begin(), desktop.messages.end(), [&](const ScriptedDesktop::Shown& shown) {
            return shown.text.find(part) != std::u16string::npos;
        });
    }

    static constexpr std::u16string_view kNotSaved = u"The account could not be saved.";
};

TEST_F(ProtectionElsewhereWindowTest, AChangedMasterPasswordIsAskedForBeforeTheSaveGoesThrough)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    Elsewhere([](CReaderDoc& other) {
        EXPECT_EQ(ChangeMasterPassword(other.Store(), Secret("master"), Secret("new"), KeyDerivationCost::Least()),
                  ProtectionOutcome::Done);
    });
    answers = {"master", "new"}; // the old one is refused, the new one opens
    SaveMail();
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(Told(u"Another program has changed the protection of the store"));
    EXPECT_TRUE(Told(u"The master password is not correct."));
    EXPECT_FALSE(Told(kNotSaved));
    EXPECT_EQ(StoredMailUrl("new"), "https://changed.example");
    EXPECT_EQ(Document().Store().LastWriteRefusal(), WriteRefusal::None);
}

TEST_F(ProtectionElsewhereWindowTest, CancelWritesNothing)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    Elsewhere([](CReaderDoc& other) {
        EXPECT_EQ(ChangeMasterPassword(other.Store(), Secret("master"), Secret("new"), KeyDerivationCost::Least()),
                  ProtectionOutcome::Done);
    });
    const std::string before = StoredMailUrl("new");
    answers = {std::nullopt};
    SaveMail();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Told(kNotSaved));
    EXPECT_EQ(StoredMailUrl("new"), before);
    EXPECT_EQ(Box(ctl::kUrlBox)->text(), "https://changed.example") << "what was typed stays";
}

TEST_F(ProtectionElsewhereWindowTest, ProtectionRemovedElsewhereIsToldAndTheSaveWritesAsTheStoreNowDoes)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    Elsewhere(
        [](CReaderDoc& other) { EXPECT_EQ(UnprotectStore(other.Store(), Secret("master")), ProtectionOutcome::Done); });
    SaveMail();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Told(u"Another program has removed the protection of the store."));
    EXPECT_FALSE(Told(kNotSaved));
    EXPECT_EQ(StoredMailUrl(nullptr), "https://changed.example");
    EXPECT_FALSE(app->HoldsStoreKey());
    for (const std::string& name : FileNames(folders.data)) {
        EXPECT_FALSE(ProtectedAccountFile::HasMarker(ReadBytes(folders.data / name))) << name;
    }
}

TEST_F(ProtectionElsewhereWindowTest, ProtectedFilesWithoutTheirKeyFileAreToldAtStartAndNothingIsWritten)
{
    ProtectTheStore();
    std::filesystem::remove(ProtectionKeyFile::PathIn(folders.data));
    // A scrambled account beside them (no program of ours writes one there now).
    AccountRecord plain = MakeRecord(Named(u"Plain"));
    plain.FileStem = "plain";
    WriteBytes(folders.data / "plain.dat", WriteAccountFile(plain, CurrentUserName()));
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Told(u"the key file Protection.key is missing"));
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const std::string& name : FileNames(folders.data)) {
        files[name] = ReadBytes(folders.data / name);
    }
    SelectInTab(1, u"Plain");
    desktop.messages.clear();
    desktop.answers = {true};
    Box(ctl::kUrlBox)->setText("https://changed.example");
    ASSERT_TRUE(Command(cmd::kAccountSave));
    Settle();
    EXPECT_TRUE(Told(kNotSaved));
    EXPECT_EQ(Document().Store().LastWriteRefusal(), WriteRefusal::KeyFileMissing);
    std::map<std::string, std::vector<std::uint8_t>> after;
    for (const std::string& name : FileNames(folders.data)) {
        after[name] = ReadBytes(folders.data / name);
    }
    EXPECT_EQ(after, files);
}

} // namespace
} // namespace lk::test
