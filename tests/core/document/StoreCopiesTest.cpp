// Copies of an account under other names in the data folder (folder-sync
// tools' conflict copies, hand-made backups): listed once, merged when they
// differ in the use count only, shown in conflict and resolved by the user when
// they differ in more, and never left behind by a delete.
#include "core/document/StoreFixture.h"
#include "core/editor/EditorTexts.h"
#include "core/store/AccountLine.h"
#include "core/store/FileStem.h"

#include <algorithm>
#include <tuple>

namespace lk {
namespace {

using Names = std::vector<std::u16string>;
using Files = std::vector<std::string>;

// A sync tool's conflict-copy name for the file of the account whose stem is 111.
constexpr std::string_view kSyncthingCopy = "111.sync-conflict-20240131-235959-ABCDEFG.dat";

class StoreCopiesTest : public test::StoreFixture
{
protected:
    // The account used as the original in these tests: stem 111 and a URL and comment, so a copy
    // can differ in them. Only the use count is chosen by the caller.
    static AccountRecord Bank(std::uint32_t uses = 3)
    {
        AccountRecord record = Account(u"Bank", "111");
        record.Url = "https://bank.example";
        record.Comment = u"savings";
        record.UseCount = uses;
        return record;
    }

    // Created with the fixture, before any test writes files. A test's files are seen only after
    // it calls RefreshAccounts or Refreshed.
    std::unique_ptr<CReaderDoc> document = MakeDocument();

    // Re-reads the folder and returns the first record in the list. The tests that use it rely on
    // Bank being listed first.
    AccountRecord* Refreshed()
    {
        document->RefreshAccounts();
        return document->Accounts().GetAt(0);
    }

    // Reads a data file back as the store would, for the fixture's user. Any file that is not
    // plain account text, or whose line fails to parse, fails the calling test with the file's
    // name.
    AccountRecord OnDisk(const std::string& fileName)
    {
        AccountRecord record;
        const AccountFileContent content = ReadAccountFile(test::ReadBytes(DataFile(fileName)), kUser);
        EXPECT_EQ(content.outcome, AccountFileOutcome::Text) << fileName;
        EXPECT_TRUE(ParseAccountLine(content.text, record)) << fileName;
        return record;
    }
};

// How the copy differs from the account.
enum class Difference
{
    UseCountOnly,
    Comment,
    Password,
};

struct CopyName
{
    std::string_view tool;
    std::string_view fileName;
};

// Builds the gtest case name, such as "dropbox_Comment". The Password case breaks out of the
// switch, so the single return after it also covers any other value.
std::string CaseName(const CopyName& name, Difference difference)
{
    switch (difference) {
    case Difference::UseCountOnly:
        return std::string(name.tool) + "_UseCountOnly";
    case Difference::Comment:
        return std::string(name.tool) + "_Comment";
    case Difference::Password:
        break;
    }
    return std::string(name.tool) + "_Password";
}

// Runs every copy file name against every kind of difference.
class CopyTable : public StoreCopiesTest, public testing::WithParamInterface<std::tuple<CopyName, Difference>>
{};

TEST_P(CopyTable, TheAccountIsListedOnceMergedOrInConflict)
{
    const auto [name, difference] = GetParam();
    const std::string copyName(name.fileName);
    // The copy's line holds stem 111 like the original. It is that stem, not the copy's file name,
    // that ties the two together, so even "backup copy.dat" is treated as a copy.
    PutAccount("111.dat", Bank(3));
    AccountRecord copy = Bank(7);
    if (difference == Difference::Comment) {
        copy.Comment = u"changed elsewhere";
    } else if (difference == Difference::Password) {
        // A changed password is a difference in content, just as a changed comment is.
        copy.Slots[kPasswordSlot].Value = "new-password";
    }
    PutAccount(copyName, copy);
    PutAccount("222.dat", Account(u"Mail", "222"));

    document->RefreshAccounts();
    ASSERT_EQ(NamesOf(document->Accounts()), (Names{u"Bank", u"Mail"}));
    AccountRecord* bank = document->Accounts().GetAt(0);
    const bool same = difference == Difference::UseCountOnly;
    // Only a copy that differs in nothing but the use count counts as the same account. Any other
    // difference marks the record as in conflict.
    EXPECT_EQ(bank->InConflict, !same);
    EXPECT_EQ(bank->FileStem.str(), "111");
    // The account as its own file holds it; only the count comes from a copy
    // that differs in nothing else.
    EXPECT_EQ(bank->Comment.str(), u"savings");
    // The merged count comes from the copy (7). A conflicting copy leaves the original's 3 in
    // place.
    EXPECT_EQ(bank->UseCount, same ? 7U : 3U);
    // The store lists the copy once, whether it was merged or is in conflict. sameAccount says
    // which.
    ASSERT_EQ(document->Store().Copies().size(), 1U);
    EXPECT_EQ(document->Store().Copies()[0].fileName, copyName);
    EXPECT_EQ(document->Store().Copies()[0].sameAccount, same);
    EXPECT_EQ(document->Store().Conflicts().size(), same ? 0U : 1U);

    // The next operation that holds the store lock merges a copy of the same
    // account and leaves any other.
    AccountRecord mail = Account(u"Mail", "222");
    // Saving an unrelated account takes the store lock. That operation removes the file of a
    // same-account copy and writes its count into 111.dat, while it leaves a conflicting copy on
    // disk.
    ASSERT_TRUE(document->Store().SaveAccount(mail));
    EXPECT_EQ(std::filesystem::exists(DataFile(copyName)), !same);
    EXPECT_EQ(OnDisk("111.dat").UseCount, same ? 7U : 3U);
    EXPECT_EQ(OnDisk("111.dat").Comment.str(), u"savings");
    EXPECT_EQ(Refreshed()->InConflict, !same);
    EXPECT_EQ(document->Accounts().GetCount(), 2);
}

// Five file names times three differences gives 15 cases, each named by CaseName.
INSTANTIATE_TEST_SUITE_P(
    StoreCopies, CopyTable,
    testing::Combine(testing::Values(CopyName{"syncthing", kSyncthingCopy},
                                     CopyName{"nextcloud", "111 (conflicted copy alice 2024-01-31 235959).dat"},
                                     CopyName{"dropbox", "111 (Alice's conflicted copy 2024-01-31).dat"},
                                     CopyName{"handMade", "backup copy.dat"},
                                     CopyName{"otherCaseOfExtension", "111.DAT"}),
                     testing::Values(Difference::UseCountOnly, Difference::Comment, Difference::Password)),
    [](const auto& info) { return CaseName(std::get<0>(info.param), std::get<1>(info.param)); });

// renamed.dat holds stem "original" and no original.dat exists, so it is an account, not a copy.
// The same goes for a.dat and b.dat, which both hold stem "shared" with no shared.dat. Copies
// arise only when a file of the line's stem exists.
TEST_F(StoreCopiesTest, AFolderWithoutCopiesLoadsAsBefore)
{
    // A file named otherwise than its line's stem, with no file of that stem,
    // is the account itself; so are two such files of one stem.
    PutAccount("renamed.dat", Account(u"Moved", "original"));
    PutAccount("a.dat", Account(u"Twin", "shared"));
    PutAccount("b.dat", Account(u"Twin", "shared"));
    document->RefreshAccounts();
    EXPECT_EQ(NamesOf(document->Accounts()), (Names{u"Moved", u"Twin", u"Twin"}));
    EXPECT_TRUE(document->Store().Copies().empty());
    for (const auto& record : document->Accounts()) {
        EXPECT_FALSE(record->InConflict);
    }
}

TEST_F(StoreCopiesTest, SeveralCopiesOfOneAccount)
{
    // The copy with nothing changed but the count supplies the use count of 9. The copy with a
    // changed URL makes the account a conflict.
    PutAccount("111.dat", Bank(3));
    PutAccount(std::string(kSyncthingCopy), Bank(9));
    AccountRecord changed = Bank(4);
    changed.Url = "https://bank.example/login";
    PutAccount("111.sync-conflict-20240201-080000-XYZ2345.dat", changed);
    EXPECT_EQ(Refreshed()->UseCount, 9U);
    EXPECT_TRUE(Refreshed()->InConflict);
    EXPECT_EQ(document->Accounts().GetCount(), 1);
    const auto conflicts = document->Store().Conflicts();
    ASSERT_EQ(conflicts.size(), 1U);
    EXPECT_EQ(conflicts[0].Name(), u"Bank");
    // Only the two differing versions are offered, the account's own file first. The copy that
    // matches is merged and does not appear as a version.
    ASSERT_EQ(conflicts[0].versions.size(), 2U);
    EXPECT_EQ(conflicts[0].versions[0].fileName, "111.dat");
    EXPECT_EQ(conflicts[0].versions[1].fileName, "111.sync-conflict-20240201-080000-XYZ2345.dat");
    EXPECT_EQ(conflicts[0].versions[1].record.Url.str(), "https://bank.example/login");
}

TEST_F(StoreCopiesTest, ACopyChangedSinceTheLoadIsNotMerged)
{
    PutAccount("111.dat", Bank(3));
    PutAccount(std::string(kSyncthingCopy), Bank(7));
    // The load records the copy as a same-account copy. The copy is then rewritten with a changed
    // comment before the save.
    document->RefreshAccounts();
    AccountRecord changed = Bank(8);
    changed.Comment = u"changed meanwhile";
    PutAccount(std::string(kSyncthingCopy), changed);
    AccountRecord mail = Account(u"Mail", "222");
    ASSERT_TRUE(document->Store().SaveAccount(mail));
    // Because the copy no longer matches what was loaded, the save neither removes it nor takes
    // its count. 111.dat keeps 3.
    EXPECT_EQ(OnDisk(std::string(kSyncthingCopy)).Comment.str(), u"changed meanwhile");
    EXPECT_EQ(OnDisk("111.dat").UseCount, 3U);
    EXPECT_TRUE(Refreshed()->InConflict);
}

TEST_F(StoreCopiesTest, ALoginCountsOnTopOfTheMergedCount)
{
    PutAccount("111.dat", Bank(3));
    PutAccount(std::string(kSyncthingCopy), Bank(5));
    AccountRecord* bank = Refreshed();
    // The loaded count is already 5, taken from the copy. The login writes 6 and removes the copy
    // along with it.
    ASSERT_TRUE(document->Store().SaveLoginUse(*bank));
    EXPECT_EQ(OnDisk("111.dat").UseCount, 6U);
    EXPECT_EQ(DataFiles(), Files{"111.dat"});
}

TEST_F(StoreCopiesTest, DeleteRemovesEveryFileTheAccountLiesIn)
{
    PutAccount("111.dat", Bank(3));
    PutAccount(std::string(kSyncthingCopy), Bank(5));
    AccountRecord other = Bank(3);
    other.Comment = u"other";
    PutAccount("backup copy.dat", other);
    PutAccount("222.dat", Account(u"Mail", "222"));
    // Queues a yes answer for the desktop to give while the delete runs.
    desktop.answers = {true};
    EXPECT_TRUE(document->DeleteAccount(Refreshed()));
    // The delete removes the original, the matching copy and the differing backup copy. Only the
    // other account's file is left.
    EXPECT_EQ(DataFiles(), Files{"222.dat"});
    EXPECT_TRUE(document->FilesLeftByDelete().empty());
    EXPECT_EQ(NamesOf(document->Accounts()), Names{u"Mail"});
}

TEST_F(StoreCopiesTest, DeleteReportsACopyThatStays)
{
    PutAccount("111.dat", Bank(3));
    AccountRecord other = Bank(3);
    other.Comment = u"other";
    PutAccount(std::string(kSyncthingCopy), other);
    AccountRecord* bank = Refreshed();
    // Something that is no regular file now has the copy's name: it stays.
    std::filesystem::remove(DataFile(std::string(kSyncthingCopy)));
    std::filesystem::create_directory(DataFile(std::string(kSyncthingCopy)));
    desktop.answers = {true};
    EXPECT_FALSE(document->DeleteAccount(bank));
    // The delete reports the file it could not remove and returns false. It shows one message: the
    // delete-failed text, then the path and the system's error text.
    EXPECT_EQ(document->FilesLeftByDelete(), Files{std::string(kSyncthingCopy)});
    ASSERT_EQ(desktop.messages.size(), 1U);
    const std::string copy = DataFile(std::string(kSyncthingCopy)).string();
    EXPECT_EQ(desktop.messages[0].text, std::u16string(kDeleteFailedMessage) + u"\nCould not remove " +
                                            std::u16string(copy.begin(), copy.end()) + u": Is a directory");
    // The account stays in the list after the failed delete.
    EXPECT_EQ(document->Accounts().GetCount(), 1);
}

class ConflictTest : public StoreCopiesTest
{
protected:
    // Every ConflictTest starts from one conflict: Bank with its own file holding 3 uses and
    // password "pw", and a copy holding 5 uses and a changed password. A separate Mail account is
    // also loaded.
    ConflictTest()
    {
        PutAccount("111.dat", Bank(3));
        AccountRecord changed = Bank(5);
        changed.Slots[kPasswordSlot].Value = "changed-password";
        PutAccount(std::string(kSyncthingCopy), changed);
        PutAccount("222.dat", Account(u"Mail", "222"));
        document->RefreshAccounts();
    }

    // The conflict of `stem` as the user is shown it, or one with no versions.
    AccountConflict Shown(std::string_view stem)
    {
        for (AccountConflict& conflict : document->Store().Conflicts()) {
            if (conflict.stem == stem) {
                return conflict;
            }
        }
        return AccountConflict{std::string(stem), {}};
    }
};

TEST_F(ConflictTest, TheConflictListsBothVersionsAsTheirFilesHoldThem)
{
    const auto conflicts = document->Store().Conflicts();
    ASSERT_EQ(conflicts.size(), 1U);
    EXPECT_EQ(conflicts[0].stem, "111");
    ASSERT_EQ(conflicts[0].versions.size(), 2U);
    EXPECT_EQ(conflicts[0].versions[0].fileName, "111.dat");
    // "pw" is the password the fixture's Account gives. The versions are read from their files, so
    // the copy's count of 5 is not merged here.
    EXPECT_EQ(conflicts[0].versions[0].record.Slots[kPasswordSlot].Value.str(), "pw");
    EXPECT_EQ(conflicts[0].versions[1].fileName, kSyncthingCopy);
    EXPECT_EQ(conflicts[0].versions[1].record.Slots[kPasswordSlot].Value.str(), "changed-password");
    EXPECT_EQ(conflicts[0].versions[1].record.UseCount, 5U);
}

TEST_F(ConflictTest, KeepingTheCopyWritesItAsTheAccount)
{
    // Keeping the copy by its file name writes its content into 111.dat with stem 111, then
    // removes the copy file.
    const ConflictResolution result = document->Store().KeepVersion(Shown("111"), kSyncthingCopy);
    EXPECT_EQ(result.outcome, ResolveOutcome::Resolved);
    EXPECT_EQ(DataFiles(), (Files{"111.dat", "222.dat"}));
    EXPECT_EQ(OnDisk("111.dat").Slots[kPasswordSlot].Value.str(), "changed-password");
    EXPECT_EQ(OnDisk("111.dat").FileStem.str(), "111");
    // The in-memory record is no longer marked as in conflict even before any refresh.
    EXPECT_FALSE(document->Accounts().GetAt(0)->InConflict);
    EXPECT_FALSE(Refreshed()->InConflict);
    EXPECT_TRUE(document->Store().Conflicts().empty());
}

TEST_F(ConflictTest, KeepingTheAccountsOwnFileRemovesTheCopyAndKeepsItsUses)
{
    EXPECT_TRUE(document->Store().KeepVersion(Shown("111"), "111.dat").Done());
    EXPECT_EQ(DataFiles(), (Files{"111.dat", "222.dat"}));
    EXPECT_EQ(OnDisk("111.dat").Slots[kPasswordSlot].Value.str(), "pw");
    // Keeping the original keeps its password but takes the copy's higher use count of 5.
    EXPECT_EQ(OnDisk("111.dat").UseCount, 5U);
}

TEST_F(ConflictTest, KeepingEveryVersionMakesTheCopyAnAccountOfItsOwn)
{
    // The copy is written as a new account under the account's name numbered "(2)", and its
    // conflict-copy file is removed.
    EXPECT_EQ(document->Store().KeepEveryVersion(Shown("111")).newNames, Names{u"Bank (2)"});
    EXPECT_FALSE(std::filesystem::exists(DataFile(std::string(kSyncthingCopy))));
    document->RefreshAccounts();
    Names names = NamesOf(document->Accounts());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names, (Names{u"Bank", u"Bank (2)", u"Mail"}));
    std::vector<std::string> passwords;
    for (const auto& record : document->Accounts()) {
        EXPECT_FALSE(record->InConflict);
        // Each account, including the new one, has a file of its own under its stem.
        EXPECT_TRUE(std::filesystem::exists(AccountFilePath(folders.data, record->FileStem.view())));
        passwords.push_back(record->Slots[kPasswordSlot].Value.str());
    }
    std::sort(passwords.begin(), passwords.end());
    // Sorted, because the list's order of the new account is not what is tested: Bank (2) holds
    // the copy's password, while Bank and Mail hold "pw".
    EXPECT_EQ(passwords, (Files{"changed-password", "pw", "pw"}));
    EXPECT_TRUE(document->Store().Copies().empty());
}

// A copy whose name is taken, by the account or by another, is numbered past
// every name taken; one renamed on another machine keeps the name it has.
TEST_F(ConflictTest, EachCopyKeptGetsANameOfItsOwn)
{
    PutAccount("333.dat", Account(u"Bank (2)", "333"));
    AccountRecord renamed = Bank();
    renamed.AccountName = u"Savings";
    // This copy differs only in its name, so it is a third version of stem 111.
    PutAccount("111 (conflicted copy 2024-01-31).dat", renamed);
    document->RefreshAccounts();
    const AccountConflict shown = Shown("111");
    ASSERT_EQ(shown.versions.size(), 3U);
    Names newNames = document->Store().KeepEveryVersion(shown).newNames;
    // Sorted because the order in which newNames are given is not part of what is checked.
    std::sort(newNames.begin(), newNames.end());
    EXPECT_EQ(newNames, (Names{u"Bank (3)", u"Savings"}));
    document->RefreshAccounts();
    Names names = NamesOf(document->Accounts());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Names{u"Bank", u"Bank (2)", u"Bank (3)", u"Mail", u"Savings"}));
}

TEST_F(ConflictTest, WhatIsNoConflictOrNoVersionChangesNothing)
{
    const auto before = DataFiles();
    // Mail has no conflict, and 999 names no account (Shown gives it an empty version list). Each
    // gives NoSuchConflict before any file is touched.
    EXPECT_EQ(document->Store().KeepVersion(Shown("222"), "222.dat").outcome, ResolveOutcome::NoSuchConflict);
    EXPECT_EQ(document->Store().KeepEveryVersion(Shown("999")).outcome, ResolveOutcome::NoSuchConflict);
    EXPECT_EQ(document->Store().KeepVersion(Shown("111"), "222.dat").outcome, ResolveOutcome::NoSuchVersion);
    // A file that is not among the shown versions is refused. That includes a path reaching
    // outside the data folder, even though it ends in the account's own file name.
    EXPECT_EQ(document->Store().KeepVersion(Shown("111"), "../111.dat").outcome, ResolveOutcome::NoSuchVersion);
    EXPECT_EQ(DataFiles(), before);
}

TEST_F(ConflictTest, AVersionGoneSinceTheLoadIsNotKept)
{
    const AccountConflict shown = Shown("111");
    std::filesystem::remove(DataFile(std::string(kSyncthingCopy)));
    // Conflicts() reflects the removal without a refresh.
    EXPECT_TRUE(document->Store().Conflicts().empty());
    // The shown version can no longer be read, so nothing is written and 111.dat keeps "pw".
    EXPECT_EQ(document->Store().KeepVersion(shown, kSyncthingCopy).outcome, ResolveOutcome::Unreadable);
    EXPECT_EQ(OnDisk("111.dat").Slots[kPasswordSlot].Value.str(), "pw");
}

TEST_F(ConflictTest, KeepingAnOwnFileGoneSinceTheLoadRemovesNoCopy)
{
    const AccountConflict shown = Shown("111");
    std::filesystem::remove(DataFile("111.dat"));
    // Keeping the original fails because it can no longer be read. The copy stays, so at least one
    // version remains on disk.
    EXPECT_EQ(document->Store().KeepVersion(shown, "111.dat").outcome, ResolveOutcome::Unreadable);
    EXPECT_TRUE(std::filesystem::exists(DataFile(std::string(kSyncthingCopy))));
}

TEST_F(ConflictTest, ASaveOfTheAccountLeavesTheConflictInPlace)
{
    AccountRecord* bank = document->Accounts().GetAt(0);
    bank->Comment = u"edited here";
    // The save writes only 111.dat. Editing the account does not settle the conflict, and the copy
    // stays.
    ASSERT_TRUE(document->Store().SaveAccount(*bank));
    EXPECT_TRUE(std::filesystem::exists(DataFile(std::string(kSyncthingCopy))));
    EXPECT_TRUE(Refreshed()->InConflict);
}

// What happens between showing the versions and settling: another machine's
// change arrives by sync, or a refresh finds one more copy.
enum class Meanwhile
{
    CopyChanged,
    AccountFileChanged,
    CopyGone,
    CopyCame,
    OnlyUsesCounted,
};

enum class Settling
{
    KeepTheCopy,
    KeepTheAccountFile,
    KeepEvery,
};

class SettlingAfterAChange : public ConflictTest, public testing::WithParamInterface<std::tuple<Meanwhile, Settling>>
{};

// A second conflict-copy name for stem 111, used to bring in a version that the user was not
// shown.
constexpr std::string_view kLaterCopy = "111.sync-conflict-20240201-080000-XYZ2345.dat";

TEST_P(SettlingAfterAChange, ActsOnlyOnWhatWasShown)
{
    const auto [meanwhile, settling] = GetParam();
    // Captured before anything changes. Every settling below acts on this earlier view.
    const AccountConflict shown = Shown("111");
    ASSERT_EQ(shown.versions.size(), 2U);
    // A version different from both shown ones: 6 uses and a password nobody has seen.
    AccountRecord newer = Bank(6);
    newer.Slots[kPasswordSlot].Value = "newest-password";
    switch (meanwhile) {
    case Meanwhile::CopyChanged:
        PutAccount(std::string(kSyncthingCopy), newer);
        break;
    case Meanwhile::AccountFileChanged:
        PutAccount("111.dat", newer);
        break;
    case Meanwhile::CopyGone:
        std::filesystem::remove(DataFile(std::string(kSyncthingCopy)));
        break;
    case Meanwhile::CopyCame:
        PutAccount(std::string(kLaterCopy), newer);
        document->RefreshAccounts();
        break;
    case Meanwhile::OnlyUsesCounted: {
        // The shown copy with only its use count raised to 40. A change like this must not block
        // settling.
        AccountRecord counted = shown.versions[1].record;
        counted.UseCount = 40;
        PutAccount(std::string(kSyncthingCopy), counted);
        break;
    }
    }
    // Taken after the change, so the check below shows the settling itself wrote and removed
    // nothing.
    const auto before = DataFiles();
    const ConflictResolution result = settling == Settling::KeepEvery ? document->Store().KeepEveryVersion(shown)
                                      : settling == Settling::KeepTheCopy
                                          ? document->Store().KeepVersion(shown, kSyncthingCopy)
                                          : document->Store().KeepVersion(shown, "111.dat");
    if (meanwhile == Meanwhile::OnlyUsesCounted) {
        EXPECT_EQ(result.outcome, ResolveOutcome::Resolved);
        if (settling != Settling::KeepEvery) {
            // Keeping either single version carries the copy's new count of 40 into 111.dat.
            EXPECT_EQ(OnDisk("111.dat").UseCount, 40U);
        }
        return;
    }
    // Only keeping the vanished copy is Unreadable. Keeping the original or keeping every version
    // with the copy gone counts as a change since the versions were shown.
    if (meanwhile == Meanwhile::CopyGone && settling == Settling::KeepTheCopy) {
        EXPECT_EQ(result.outcome, ResolveOutcome::Unreadable);
    } else {
        EXPECT_EQ(result.outcome, ResolveOutcome::ChangedMeanwhile);
        // The result names what changed, so the user can be shown the versions again.
        EXPECT_FALSE(result.changed.empty());
    }
    EXPECT_EQ(DataFiles(), before);
    // The newest version is still there to be chosen.
    if (meanwhile != Meanwhile::CopyGone) {
        // Finds the file that holds the newest password: the later copy when one came, otherwise
        // the copy, unless the account file itself was the one changed.
        const bool inCopy = meanwhile != Meanwhile::AccountFileChanged;
        const std::string file = meanwhile == Meanwhile::CopyCame ? std::string(kLaterCopy)
                                 : inCopy                         ? std::string(kSyncthingCopy)
                                                                  : std::string("111.dat");
        EXPECT_EQ(OnDisk(file).Slots[kPasswordSlot].Value.str(), "newest-password");
    }
}

// Combined with SettlingName to give case names such as "copyGone_keepTheCopy".
std::string MeanwhileName(Meanwhile meanwhile)
{
    switch (meanwhile) {
    case Meanwhile::CopyChanged:
        return "copyChanged";
    case Meanwhile::AccountFileChanged:
        return "accountFileChanged";
    case Meanwhile::CopyGone:
        return "copyGone";
    case Meanwhile::CopyCame:
        return "copyCame";
    case Meanwhile::OnlyUsesCounted:
        break;
    }
    return "onlyUsesCounted";
}

std::string SettlingName(Settling settling)
{
    switch (settling) {
    case Settling::KeepTheCopy:
        return "_keepTheCopy";
    case Settling::KeepTheAccountFile:
        return "_keepTheAccountFile";
    case Settling::KeepEvery:
        break;
    }
    return "_keepEvery";
}

// Five kinds of change times three ways to settle gives 15 cases.
INSTANTIATE_TEST_SUITE_P(
    StoreCopies, SettlingAfterAChange,
    testing::Combine(testing::Values(Meanwhile::CopyChanged, Meanwhile::AccountFileChanged, Meanwhile::CopyGone,
                                     Meanwhile::CopyCame, Meanwhile::OnlyUsesCounted),
                     testing::Values(Settling::KeepTheCopy, Settling::KeepTheAccountFile, Settling::KeepEvery)),
    [](const auto& info) { return MeanwhileName(std::get<0>(info.param)) + SettlingName(std::get<1>(info.param)); });

TEST_F(ConflictTest, DeleteLeavesACopyThatChangedSinceTheLoad)
{
    AccountRecord newer = Bank(6);
    newer.Slots[kPasswordSlot].Value = "newest-password";
    // The copy is rewritten after the load with a password nobody was shown.
    PutAccount(std::string(kSyncthingCopy), newer);
    desktop.answers = {true};
    // The delete removes 111.dat and returns false. It spares the changed copy, reporting it apart
    // from any file it could not remove.
    EXPECT_FALSE(document->DeleteAccount(document->Accounts().GetAt(0)));
    EXPECT_EQ(document->CopiesChangedBeforeDelete(), Files{std::string(kSyncthingCopy)});
    EXPECT_TRUE(document->FilesLeftByDelete().empty());
    // The version nobody saw is the account now.
    EXPECT_EQ(DataFiles(), (Files{std::string(kSyncthingCopy), "222.dat"}));
    EXPECT_EQ(Refreshed()->Slots[kPasswordSlot].Value.str(), "newest-password");
}

TEST_F(ConflictTest, DeleteRemovesACopyWhoseUsesAloneWereCounted)
{
    // Same password as loaded and only the count changed from 5 to 9. That is no change in
    // content, so the delete still removes the copy.
    AccountRecord counted = Bank(9);
    counted.Slots[kPasswordSlot].Value = "changed-password";
    PutAccount(std::string(kSyncthingCopy), counted);
    desktop.answers = {true};
    EXPECT_TRUE(document->DeleteAccount(document->Accounts().GetAt(0)));
    EXPECT_EQ(DataFiles(), Files{"222.dat"});
}

} // namespace
} // namespace lk
