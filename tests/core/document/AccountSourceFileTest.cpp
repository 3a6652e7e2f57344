// The file an account was read from: a delete removes that very file, and a
// stem taken from a file's own name makes no copy of another file's account.
#include "core/document/StoreFixture.h"

#include <algorithm>

namespace lk {
namespace {

using Files = std::vector<std::string>;
using Names = std::vector<std::u16string>;

// An account stored in one file of any name, beside a regular account "222".
struct LoneFile
{
    std::string_view name;     // the only file of the account in the data folder
    std::string_view lineStem; // the stem its line carries, empty for none
    std::string_view caseName;
};

class DeleteOfALoneFile : public test::StoreFixture, public testing::WithParamInterface<LoneFile>
{};

// Bank sorts before Mail, so GetAt(0) is Bank. The delete must remove the very file Bank was read
// from and leave 222.dat.
TEST_P(DeleteOfALoneFile, RemovesTheFileTheAccountWasReadFrom)
{
    const LoneFile& file = GetParam();
    PutAccount(std::string(file.name), Account(u"Bank", file.lineStem));
    PutAccount("222.dat", Account(u"Mail", "222"));
    const auto document = MakeDocument();
    document->RefreshAccounts();
    ASSERT_EQ(NamesOf(document->Accounts()), (Names{u"Bank", u"Mail"}));
    desktop.answers = {true};
    EXPECT_TRUE(document->DeleteAccount(document->Accounts().GetAt(0)));
    EXPECT_EQ(DataFiles(), Files{"222.dat"});
    document->RefreshAccounts();
    EXPECT_EQ(NamesOf(document->Accounts()), Names{u"Mail"});
}

// The cases are a file not named after its stem, an extension in capitals, a conflict-copy name
// without its account file, a line without a stem, and the usual stem-named file.
INSTANTIATE_TEST_SUITE_P(
    AccountSourceFile, DeleteOfALoneFile,
    testing::Values(LoneFile{"backup copy.dat", "111", "copyWithoutItsAccountFile"},
                    LoneFile{"111.DAT", "111", "extensionInCapitals"},
                    LoneFile{"111.sync-conflict-20240131-235959-ABCDEFG.dat", "111", "syncCopyWithoutItsAccountFile"},
                    LoneFile{"my.bank.dat", "", "stemFromTheFilesName"}, LoneFile{"111.dat", "111", "itsAccountFile"}),
    [](const auto& info) { return std::string(info.param.caseName); });

class AccountSourceFileTest : public test::StoreFixture
{};

// Bank's line has no stem, so one is taken from its file's name. The delete still removes
// my.bank.dat and leaves my.dat, the file of "Mine".
TEST_F(AccountSourceFileTest, DeleteLeavesTheFileNamedAfterAStemTakenFromAnotherName)
{
    PutAccount("my.dat", Account(u"Mine", "my"));
    PutAccount("my.bank.dat", Account(u"Bank", ""));
    const auto document = MakeDocument();
    document->RefreshAccounts();
    ASSERT_EQ(NamesOf(document->Accounts()), (Names{u"Bank", u"Mine"}));
    desktop.answers = {true};
    EXPECT_TRUE(document->DeleteAccount(document->Accounts().GetAt(0)));
    EXPECT_EQ(DataFiles(), Files{"my.dat"});
}

struct StemlessFile
{
    std::string_view name;
    bool isCopy;
    std::string_view caseName;
};

class StemFromTheFilesName : public test::StoreFixture, public testing::WithParamInterface<StemlessFile>
{};

// A file whose line has no stem counts as a copy of "my" only under a conflict-copy name. Then it
// is hidden from the list and reported by Copies(), and deleting Mine removes it as well. Names
// with dots are separate accounts that the delete leaves alone.
TEST_P(StemFromTheFilesName, IsACopyOnlyUnderAConflictCopyName)
{
    const StemlessFile& file = GetParam();
    PutAccount("my.dat", Account(u"Mine", "my"));
    PutAccount(std::string(file.name), Account(u"Other", ""));
    const auto document = MakeDocument();
    document->RefreshAccounts();
    EXPECT_EQ(NamesOf(document->Accounts()), file.isCopy ? Names{u"Mine"} : (Names{u"Mine", u"Other"}));
    EXPECT_EQ(document->Store().Copies().size(), file.isCopy ? 1U : 0U);
    // Resolving or deleting "my" never touches a file that is no copy of it.
    desktop.answers = {true};
    const auto mine = std::find_if(document->Accounts().begin(), document->Accounts().end(),
                                   [](const auto& record) { return record->AccountName.str() == u"Mine"; });
    ASSERT_NE(mine, document->Accounts().end());
    EXPECT_TRUE(document->DeleteAccount(mine->get()));
    // With a copy, deleting Mine leaves no file; otherwise only the other account's file remains.
    EXPECT_EQ(DataFiles(), file.isCopy ? Files{} : Files{std::string(file.name)});
}

INSTANTIATE_TEST_SUITE_P(AccountSourceFile, StemFromTheFilesName,
                         testing::Values(StemlessFile{"my.bank.dat", false, "dotInTheName"},
                                         StemlessFile{"my.old.backup.dat", false, "severalDots"},
                                         StemlessFile{"my.sync-conflict-20240131-235959-ABCDEFG.dat", true,
                                                      "syncthingCopy"}),
                         [](const auto& info) { return std::string(info.param.caseName); });

} // namespace
} // namespace lk
