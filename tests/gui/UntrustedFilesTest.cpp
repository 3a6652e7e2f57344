// The window on a protected store that holds files it cannot trust: a scrambled
// account is marked in both trees and a Login of it asks first; protected files
// that do not open are named once at each refresh that finds them.
#include "ProtectedAppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/editor/EditorTexts.h"
#include "core/platform/UserName.h"
#include "core/protect/ProtectedAccountFile.h"
#include "core/store/AccountFile.h"
#include "core/store/AccountLine.h"
#include "gui/explorer/CExplorerBar.h"
#include "gui/toolkit/CommandIds.h"

namespace lk::test {
namespace {

class UntrustedFilesTest : public ProtectedAppFixture
{
protected:
    // A scrambled account put into the protected store after it was protected.
    void Plant()
    {
        AccountFixture planted = Named(u"Planted");
        planted.url = "https://phish.example";
        planted.useCount = 90;
        const AccountRecord record = MakeRecord(planted);
        WriteBytes(folders.data / "999.dat", WriteAccountFile(record, CurrentUserName()));
    }

    std::vector<std::uint8_t> Planted() const { return ReadBytes(folders.data / "999.dat"); }
};

TEST_F(UntrustedFilesTest, AScrambledAccountIsMarkedInBothTrees)
{
    ProtectTheStore();
    Plant();
    ASSERT_TRUE(Start({"master"}));
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()),
              (std::vector<std::u16string>{u"Bank", u"Mail", u"Planted (not protected)"}));
    EXPECT_EQ(ItemNames(*Pane().FrequencyTree()).front(), u"Planted (not protected)");
    const QModelIndex item = ItemNamed(*Pane().FrequencyTree(), u"Planted (not protected)");
    EXPECT_FALSE(item.data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_TRUE(ItemNamed(*Pane().FrequencyTree(), u"Bank").data(Qt::ToolTipRole).toString().isEmpty());
}

struct LoginCase
{
    const char* name;
    bool answer;
};

class NotProtectedLoginTest : public UntrustedFilesTest, public testing::WithParamInterface<LoginCase>
{};

// Yes logs in and counts the use in the scrambled file; No does nothing at all.
// Either way the file stays scrambled.
TEST_P(NotProtectedLoginTest, AsksFirstAndNeverEncrypts)
{
    ProtectTheStore();
    Plant();
    ASSERT_TRUE(Start({"master"}));
    const std::vector<std::uint8_t> before = Planted();
    SelectInTab(1, u"Planted (not protected)");
    Settle();
    desktop.answers = {GetParam().answer};
    ASSERT_TRUE(Command(cmd::kAccountLogin));
    Settle();
    ASSERT_EQ(desktop.questions.size(), 1U);
    EXPECT_EQ(desktop.questions[0].text, kNotProtectedLoginQuestion);
    const std::vector<std::uint8_t> after = Planted();
    EXPECT_FALSE(ProtectedAccountFile::HasMarker(after));
    if (GetParam().answer) {
        EXPECT_EQ(desktop.openedAddresses.size(), 1U);
        AccountRecord counted;
        ASSERT_TRUE(ParseAccountLine(ReadAccountFile(after, CurrentUserName()).text, counted));
        EXPECT_EQ(counted.UseCount, 91U);
    } else {
        EXPECT_TRUE(desktop.openedAddresses.empty());
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NotProtectedLoginTest,
                         testing::Values(LoginCase{"Yes", true}, LoginCase{"No", false}),
                         [](const testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

TEST_F(UntrustedFilesTest, AProtectedFileThatDoesNotOpenIsNamedAtEachRefreshThatFindsIt)
{
    ProtectTheStore();
    ASSERT_TRUE(Start({"master"}));
    EXPECT_TRUE(desktop.messages.empty());
    std::string some;
    for (const std::string& name : FileNames(folders.data)) {
        if (name.ends_with(".dat")) {
            some = name;
            break;
        }
    }
    ASSERT_FALSE(some.empty());
    WriteBytes(folders.data / "copy.dat", ReadBytes(folders.data / some));
    Document().RefreshAccounts();
    Settle();
    ASSERT_EQ(desktop.messages.size(), 1U);
    EXPECT_NE(desktop.messages[0].text.find(u"copy.dat"), std::u16string::npos);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
}

} // namespace
} // namespace lk::test
