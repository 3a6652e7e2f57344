/*
 * Drives the transfer commands of a started app holding the accounts Mail and Bank, with Mail
 * shown in the form: Export, Import, their CSV variants, and the printing listing. Each command
 * goes through the fake desktop, which supplies the chosen files and answers, and records the
 * dialogs, messages, statuses and listings it was asked for, so the tests read the results from
 * there and from the disk. After each change to the account list the helper checks that neither
 * tree nor the form still points at a record that has left the document's list. Export and Import
 * reset the form, while the listing leaves it alone.
 */
#include "AppFixture.h"
#include "core/document/CReaderDoc.h"
#include "core/platform/TextConversion.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <sys/stat.h>

namespace lk::test {
namespace {

class TransferMenuTest : public AppFixture
{
protected:
    // Every test starts with two account files and Mail shown, so a test that expects the form to
    // be reset has something to reset.
    void SetUp() override
    {
        WriteAccount(Named(u"Mail"));
        WriteAccount(Named(u"Bank"));
        StartApp();
        SelectInTab(1, u"Mail");
        ASSERT_NE(Form().ShownAccount(), nullptr);
    }

    // Every item of both trees refers to a record of the document's list.
    void ExpectTreesHoldLiveRecords()
    {
        for (CAccountTree* tree : {Pane().FrequencyTree(), Pane().AlphabetTree()}) {
            for (const QModelIndex& item : tree->AccountItems()) {
                // IndexOf returns a negative value for a record not in the list, so a tree item
                // left over from a replaced list fails here.
                EXPECT_GE(Document().Accounts().IndexOf(CAccountTree::RecordOf(item)), 0);
            }
        }
        if (Form().ShownAccount() != nullptr) {
            EXPECT_GE(Document().Accounts().IndexOf(Form().ShownAccount()), 0);
        }
    }

    // The item of the Tools menu of the menu bar shown now.
    QAction* ToolsItem(int id) const
    {
        // Searches both menu resources because the bar shown depends on the window's state; only
        // items under the "&Tools" title count, so the same command found in another menu is
        // skipped.
        for (int resource : {128, 129}) {
            for (QMenu* menu : Frame().Menus(resource)) {
                for (QAction* action : menu->actions()) {
                    if (menu->title() == "&Tools" && CommandRouter::IdOf(action) == id) {
                        return action;
                    }
                }
            }
        }
        return nullptr;
    }

    // Reads the bytes as UTF-16 code units in the machine's byte order; an odd trailing byte is
    // dropped by the division, e.g. 11 bytes give 5 units.
    static bool HoldsUtf16(const std::vector<std::uint8_t>& bytes, std::u16string_view text)
    {
        const auto* units = reinterpret_cast<const char16_t*>(bytes.data());
        return std::u16string_view(units, bytes.size() / 2).find(text) != std::u16string_view::npos;
    }
};

TEST_F(TransferMenuTest, ExportWritesTheFileAndResetsTheForm)
{
    const std::filesystem::path out = temp.path() / "accounts.txt";
    desktop.chosenFiles = {out};
    ASSERT_TRUE(Command(cmd::kExport));
    ASSERT_EQ(desktop.saveDialogs.size(), 1u);
    EXPECT_EQ(desktop.saveDialogs[0].defaultExtension, u"txt");
    // The save dialog must be set to ask before creating a new file.
    EXPECT_TRUE(desktop.saveDialogs[0].askBeforeCreating);
    const auto bytes = ReadBytes(out);
    // Searching for "Name," checks that each account name starts a field of the export, not only
    // that it appears somewhere.
    EXPECT_TRUE(HoldsUtf16(bytes, u"Mail,"));
    EXPECT_TRUE(HoldsUtf16(bytes, u"Bank,"));
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    ExpectTreesHoldLiveRecords();
}

TEST_F(TransferMenuTest, ExportRefusesTheDataFolder)
{
    // Choosing the account data folder itself as the target must be refused with a message, and
    // the export must not go ahead.
    desktop.chosenFiles = {folders.data};
    ASSERT_TRUE(Command(cmd::kExport));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, u"LedgerKeeper file is selected. Please retry...");
    EXPECT_EQ(desktop.messages[0].caption, u"LedgerKeeper - Error");
    EXPECT_EQ(desktop.messages[0].owner, DesktopPort::Owner::None);
    ExpectTreesHoldLiveRecords();
}

TEST_F(TransferMenuTest, ImportBringsExportedAccountsBackAndResetsTheForm)
{
    const std::filesystem::path out = temp.path() / "accounts.txt";
    desktop.chosenFiles = {out};
    ASSERT_TRUE(Command(cmd::kExport));
    // Empties the data folder so that only the import can bring Mail and Bank back.
    for (const std::string& name : FileNames(folders.data)) {
        std::filesystem::remove(folders.data / name);
    }
    SelectInTab(1, u"Account List");
    // Clicking the pane's surface, followed by the check of the empty tree, confirms the reloaded
    // list holds no account before the import.
    QTest::mouseClick(Pane().Surface(), Qt::LeftButton, {}, QPoint(1, 1));
    ASSERT_TRUE(ItemNames(*Pane().AlphabetTree()).empty());

    desktop.chosenFiles = {out};
    ASSERT_TRUE(Command(cmd::kImport));
    ASSERT_EQ(desktop.openDialogs.size(), 1u);
    // Import asks for an existing file; Export instead asks before creating one.
    EXPECT_TRUE(desktop.openDialogs[0].fileMustExist);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    // One file per imported account: Bank and Mail give exactly two.
    EXPECT_EQ(FileNames(folders.data).size(), 2u);
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    ExpectTreesHoldLiveRecords();
}

TEST_F(TransferMenuTest, ImportRefusesTheDataFolder)
{
    desktop.chosenFiles = {folders.data};
    ASSERT_TRUE(Command(cmd::kImport));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, u"Invalid selection to LedgerKeeper import file. Please retry...");
    EXPECT_EQ(desktop.messages[0].caption, u"Error");
    ExpectTreesHoldLiveRecords();
}

TEST_F(TransferMenuTest, ACancelledImportStillLeavesNothingStale)
{
    // With no chosen file queued, the open dialog yields nothing; the form is still reset, and the
    // trees must still hold only live records.
    ASSERT_TRUE(Command(cmd::kImport));
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    ExpectTreesHoldLiveRecords();
    SelectInTab(0, u"Bank");
    // Selecting Bank afterwards must show it, so the trees still work after the cancelled command.
    ASSERT_NE(Form().ShownAccount(), nullptr);
}

TEST_F(TransferMenuTest, PrintingFormatShowsTheListingAndRemovesItsFile)
{
    // Ctrl+P and both menus' items send the same command.
    ASSERT_TRUE(Command(cmd::kPrintingFormat));
    ASSERT_EQ(desktop.listings.size(), 1u);
    EXPECT_NE(desktop.listings[0].find("=== LedgerKeeper Account List Start ==="), std::string::npos);
    EXPECT_NE(desktop.listings[0].find("Account Name:\tMail"), std::string::npos);
    ASSERT_EQ(desktop.listingPaths.size(), 1u);
    EXPECT_EQ(desktop.listingPaths[0], folders.data / "PrintFormat.txt");
    // The listing is written to PrintFormat.txt in the data folder, handed to the desktop, and
    // then deleted.
    EXPECT_FALSE(std::filesystem::exists(folders.data / "PrintFormat.txt"));
    // The listing leaves the list, the trees and the form as they were.
    ASSERT_NE(Form().ShownAccount(), nullptr);
    ExpectTreesHoldLiveRecords();
    SelectInTab(0, u"Bank");
    EXPECT_EQ(Form().ShownAccount()->AccountName.view(), u"Bank");
}

TEST_F(TransferMenuTest, ExportCsvInTheToolsMenuWritesAPrivateFileAndResetsTheForm)
{
    const std::filesystem::path out = temp.path() / "passwords.csv";
    desktop.chosenFiles = {out};
    QAction* item = ToolsItem(cmd::kExportCsv);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_EQ(desktop.saveDialogs.size(), 1u);
    EXPECT_EQ(desktop.saveDialogs[0].defaultExtension, u"csv");
    const std::vector<std::uint8_t> bytes = ReadBytes(out);
    const std::string text(bytes.begin(), bytes.end());
    // rfind with position 0 matches only at the start, so the header must be the file's first line
    // and end with CRLF.
    EXPECT_EQ(text.rfind("name,url,username,password,note\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nMail,"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBank,"), std::string::npos) << text;
    struct stat info
    {};
    ASSERT_EQ(::stat(out.c_str(), &info), 0);
    // Masks the permission bits: only the owner may read and write the exported passwords, and
    // there is no group or other access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    ExpectTreesHoldLiveRecords();
}

TEST_F(TransferMenuTest, ImportOfACsvFileShowsASummary)
{
    const std::filesystem::path in = temp.path() / "passwords.csv";
    const std::string csv = "name,url,username,password,note\r\n"
                            "Shop,https://shop.example,me,pw,\r\n"
                            ",,lost,pw,\r\n";
    WriteBytes(in, std::vector<std::uint8_t>(csv.begin(), csv.end()));
    desktop.chosenFiles = {in};
    ASSERT_TRUE(Command(cmd::kImport));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, u"Imported 1 account; 1 row was skipped.");
    EXPECT_EQ(desktop.messages[0].caption, u"LedgerKeeper - Import");
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail", u"Shop"}));
    EXPECT_EQ(Form().ShownAccount(), nullptr);
    ExpectTreesHoldLiveRecords();
}

TEST_F(TransferMenuTest, ImportOfAFileOfNeitherFormatSaysSo)
{
    const std::filesystem::path in = temp.path() / "notes.txt";
    const std::string text = "some 8-bit notes\n";
    // Plain 8-bit text has neither the UTF-16 export form nor the CSV header, so import stops and
    // the list stays at the two accounts.
    WriteBytes(in, std::vector<std::uint8_t>(text.begin(), text.end()));
    desktop.chosenFiles = {in};
    ASSERT_TRUE(Command(cmd::kImport));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, u"The file is neither an account export nor a CSV file with a header.");
    EXPECT_EQ(desktop.messages[0].caption, u"LedgerKeeper - Error");
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail"}));
    ExpectTreesHoldLiveRecords();
}

// Export CSV belongs to the document, as Export does: without an account
// window neither has anyone to run it.
TEST_F(TransferMenuTest, ExportCsvIsOfferedWhereExportIs)
{
    EXPECT_TRUE(Command(cmd::kExportCsv));
    CloseAllAccountWindows();
    // With no account window open, Export CSV is handled exactly when Export is, whichever way
    // that goes.
    EXPECT_EQ(Command(cmd::kExportCsv), Command(cmd::kExport));
}

TEST_F(TransferMenuTest, ImportCsvInTheToolsMenuOffersCsvFilesFirst)
{
    const std::filesystem::path in = temp.path() / "passwords.csv";
    const std::string csv = "name,url,username,password,note\r\nShop,https://shop.example,me,pw,\r\n";
    WriteBytes(in, std::vector<std::uint8_t>(csv.begin(), csv.end()));
    QAction* item = ToolsItem(cmd::kImportCsv);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "&Import CSV...");
    desktop.chosenFiles = {in};
    item->trigger();
    ASSERT_EQ(desktop.openDialogs.size(), 1u);
    // The filter uses pairs of label and pattern separated by '|' and ends with "||".
    EXPECT_EQ(desktop.openDialogs[0].filter, u"CSV Files (*.csv)|*.csv|All Files (*.*)|*.*||");
    EXPECT_EQ(desktop.openDialogs[0].initialName, u"*.csv");
    EXPECT_TRUE(desktop.openDialogs[0].fileMustExist);
    EXPECT_EQ(ItemNames(*Pane().AlphabetTree()), (std::vector<std::u16string>{u"Bank", u"Mail", u"Shop"}));
    // Import itself keeps its own chooser.
    ASSERT_TRUE(Command(cmd::kImport));
    ASSERT_EQ(desktop.openDialogs.size(), 2u);
    // Import keeps the .txt filter and initial name, so the CSV chooser's settings do not carry
    // over to it.
    EXPECT_EQ(desktop.openDialogs[1].filter, u"File Type (*.txt)|*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(desktop.openDialogs[1].initialName, u"*.txt");
}

// One export command under test: the gtest name, the command id, and the file name written under
// the temp folder.
struct ExportStatus
{
    const char* name;
    int id;
    const char* file;
};

class ExportStatusTest : public TransferMenuTest, public testing::WithParamInterface<ExportStatus>
{};

TEST_P(ExportStatusTest, TheStatusLineSaysHowManyAccountsWentWhere)
{
    const std::filesystem::path out = temp.path() / GetParam().file;
    desktop.chosenFiles = {out};
    ASSERT_TRUE(Command(GetParam().id));
    // The count covers both fixture accounts, and the path is the full path of the chosen file.
    EXPECT_EQ(desktop.statuses, std::vector<std::u16string>{u"Exported 2 accounts to " + Wide(out.string()) + u"."});
    // A file that cannot be written says why, and nothing is told as done.
    desktop.statuses.clear();
    const std::filesystem::path blocked = temp.path() / "folder";
    std::filesystem::create_directories(blocked);
    // Choosing an existing directory as the target file makes the write fail.
    desktop.chosenFiles = {blocked};
    ASSERT_TRUE(Command(GetParam().id));
    EXPECT_TRUE(desktop.statuses.empty());
    ASSERT_EQ(desktop.messages.size(), 1u);
    // The failure reason ("Is a directory") follows on a second line after the fixed first
    // sentence.
    EXPECT_EQ(desktop.messages[0].text, u"The export file could not be written.\nIs a directory");
}

INSTANTIATE_TEST_SUITE_P(Exports, ExportStatusTest,
                         testing::Values(ExportStatus{"Export", cmd::kExport, "accounts.txt"},
                                         ExportStatus{"ExportCsv", cmd::kExportCsv, "accounts.csv"}),
                         [](const testing::TestParamInfo<ExportStatus>& info) { return info.param.name; });

} // namespace
} // namespace lk::test
