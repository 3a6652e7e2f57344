// An account whose file has a differing copy beside it (a folder-sync tool's
// conflict copy) shows once in each tree, marked, with a tooltip saying why.
#include "AppFixture.h"
#include "core/platform/UserName.h"
#include "core/store/AccountFile.h"
#include "gui/explorer/AccountTreeModel.h"

namespace lk::test {
namespace {

class ConflictMarkTest : public AppFixture
{
protected:
    void PutBankAndCopy(std::u16string_view copyComment)
    {
        AccountRecord bank = MakeRecord(Named(u"Bank"));
        bank.FileStem = "111";
        WriteBytes(folders.data / "111.dat", WriteAccountFile(bank, CurrentUserName()));
        bank.Comment = copyComment;
        bank.UseCount = 4;
        WriteBytes(folders.data / "111.sync-conflict-20240131-235959-ABCDEFG.dat",
                   WriteAccountFile(bank, CurrentUserName()));
        AccountFixture mail = Named(u"Mail");
        mail.useCount = 2;
        WriteAccount(mail);
    }
};

TEST_F(ConflictMarkTest, AnAccountInConflictIsMarkedInBothTrees)
{
    PutBankAndCopy(u"changed on the laptop");
    StartApp();
    const std::u16string marked = u"Bank" + AccountTreeModel::ConflictMark().toStdU16String();
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{marked, u"Mail"}));
    EXPECT_EQ(ItemNames(*Pane().FrequencyTree()), (std::vector<std::u16string>{u"Mail", marked}));
    EXPECT_FALSE(ItemNamed(*Pane().AlphabetTree(), marked).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(ItemNamed(*Pane().AlphabetTree(), u"Mail").data(Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(ConflictMarkTest, ACopyDifferingInUseCountOnlyIsNeitherListedNorMarked)
{
    PutBankAndCopy(u"");
    StartApp();
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    // Its count is the copy's (4, Mail's 2): Bank comes first by use.
    EXPECT_EQ(ItemNames(*Pane().FrequencyTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
}

} // namespace
} // namespace lk::test
