/*
 * Compares the running main window's two menu sets and its accelerator table with fixed tables.
 * kMainMenu and kAccountMenu list, in order, each action of menu resources 128 and 129, and a
 * separator is a row with null text. RowsOf flattens the live QMenus into the same Row shape, and
 * ExpectMenu compares them row by row. Other tests check that the menu bar's titles follow whether
 * an account window is open, and that each accelerator key is bound once while the menu items
 * carry no shortcuts.
 */
#include "AppFixture.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandRouter.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace lk::test {
namespace {

// The Tools menu, before Help in both menu bars, holds every command added to
// the historic menus; the historic items stay exactly as they were.

// One row of a menu as the user sees it: the pop-up, the item text, its id,
// and its prompt split into the status-bar text and the tooltip.
struct Row
{
    // The pop-up menu's title as Qt holds it, with its "&" mnemonic marker.
    const char* popup;
    const char* text; // null for a separator
    // 0 for a separator, where only popup and text are compared.
    int id;
    // An empty string when the item has no prompt.
    const char* status;
    // Empty whenever status is empty, because RowsOf clears the tooltip in that case.
    const char* tooltip;
};

// Rows are compared by position, so their order must match the order of the actions in the live
// menus. Trailing blanks in an item's text, such as those after "Account Explorer", are part of
// the expected text. Import has no prompt, so both its strings are empty.
const Row kMainMenu[] = {
    {"&File", "&New\tCtrl+N", cmd::kFileNew, "Create a new document", "New"},
    {"&File", "&Open...\tCtrl+O", cmd::kFileOpen, "Open an existing document", "Open"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "&Printing Format", cmd::kPrintingFormat, "List account in printing format", "Printing format"},
    {"&File", "P&rint Setup...", cmd::kFilePrintSetup, "Change the printer and printing options", "Print Setup"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "Import...", cmd::kImport, "", ""},
    {"&File", "Export...", cmd::kExport, "Export all accounts into a file", "Exporting"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "E&xit", cmd::kAppExit, "Quit the application; prompts to save documents", "Exit"},
    {"&View", "&Account Explorer       ", cmd::kToggleExplorer, "List all accounts", "Account List"},
    {"&View", nullptr, 0, "", ""},
    {"&View", "&Status Bar", cmd::kViewStatusBar, "Show or hide the status bar", "Toggle StatusBar"},
    {"&Tools", "&Find\tCtrl+F", cmd::kFind, "Show only the accounts whose name, URL or user name contains a text",
     "Find"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "Copy &User Name\tCtrl+B", cmd::kCopyUserName, "Copy the account's user name to the Clipboard",
     "Copy User Name"},
    {"&Tools", "Copy &Password\tCtrl+Shift+C", cmd::kCopyPassword,
     "Copy the account's password to the Clipboard, cleared again soon", "Copy Password"},
    {"&Tools", "Copy U&RL\tCtrl+Shift+U", cmd::kCopyUrl, "Copy the account's URL to the Clipboard", "Copy URL"},
    {"&Tools", "Copy &Two-Factor Code\tCtrl+Shift+T", cmd::kCopyTwoFactorCode,
     "Copy the account's current two-factor code to the Clipboard, cleared again soon", "Copy Two-Factor Code"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "&Generate Password...", cmd::kGeneratePassword, "Make a new random password", "Generate Password"},
    {"&Tools", "T&wo-Factor Code...", cmd::kTwoFactorCode, "Set up or remove the account's two-factor code",
     "Two-Factor Code"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "&Import CSV...", cmd::kImportCsv,
     "Import accounts from the CSV file of a browser or another password keeper", "Import CSV"},
    {"&Tools", "&Export CSV...", cmd::kExportCsv,
     "Export all accounts into a CSV file for a browser or another password keeper", "Export CSV"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "Resolve &Conflicts...", cmd::kResolveConflicts,
     "Choose between the versions of an account that was changed in two places", "Resolve Conflicts"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "Protect with &Master Password...", cmd::kProtectStore,
     "Encrypt every account file under a master password", "Protect with Master Password"},
    {"&Tools", "C&hange Master Password...", cmd::kChangeMasterPassword,
     "Change the master password of the protected store", "Change Master Password"},
    {"&Tools", "Remo&ve Protection...", cmd::kRemoveProtection, "Write every account file without encryption again",
     "Remove Protection"},
    {"&Tools", "&Browser Sites...", cmd::kBrowserSites,
     "List the sites the browser fills without asking, and remove them", "Browser Sites"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "&Lock\tCtrl+L", cmd::kLock, "Hide every account until the master password is given again", "Lock"},
    {"&Tools", "U&nlock...", cmd::kUnlock, "Show the accounts again after the master password is given", "Unlock"},
    {"&Help", "&Help Index", cmd::kHelpIndex, "Explorer Online Helper", "Online Helper"},
    {"&Help", nullptr, 0, "", ""},
    {"&Help", "&About LedgerKeeper", cmd::kAppAbout, "Display program information, version number and copyright",
     "About"},
};

// Starts with Account and Edit instead of File. View, Tools and Help match the main table row for
// row. Here Printing Format ends in "...", which the main window's item does not.
const Row kAccountMenu[] = {
    {"&Account", "&New", cmd::kAccountNew, "Create new account", "New account"},
    {"&Account", "&Delete", cmd::kAccountDelete, "Delete an account", "Delete"},
    {"&Account", "&Save", cmd::kAccountSave, "Save an account", "Save"},
    {"&Account", nullptr, 0, "", ""},
    {"&Account", "&Login", cmd::kAccountLogin, "Login an account", "Login"},
    {"&Account", nullptr, 0, "", ""},
    {"&Account", "&Printing Format...", cmd::kPrintingFormat, "List account in printing format", "Printing format"},
    {"&Account", "P&rint Setup...", cmd::kFilePrintSetup, "Change the printer and printing options", "Print Setup"},
    {"&Account", nullptr, 0, "", ""},
    {"&Account", "Import...", cmd::kImport, "", ""},
    {"&Account", "Export...", cmd::kExport, "Export all accounts into a file", "Exporting"},
    {"&Account", nullptr, 0, "", ""},
    {"&Account", "E&xit", cmd::kAppExit, "Quit the application; prompts to save documents", "Exit"},
    {"&Edit", "&Undo\tCtrl+Z", cmd::kEditUndo, "Undo the last action", "Undo"},
    {"&Edit", nullptr, 0, "", ""},
    {"&Edit", "Cu&t\tCtrl+X", cmd::kEditCut, "Cut the selection and put it on the Clipboard", "Cut"},
    {"&Edit", "&Copy\tCtrl+C", cmd::kEditCopy, "Copy the selection and put it on the Clipboard", "Copy"},
    {"&Edit", "&Paste\tCtrl+V", cmd::kEditPaste, "Insert Clipboard contents", "Paste"},
    {"&View", "&Account Explorer       ", cmd::kToggleExplorer, "List all accounts", "Account List"},
    {"&View", nullptr, 0, "", ""},
    {"&View", "&Status Bar", cmd::kViewStatusBar, "Show or hide the status bar", "Toggle StatusBar"},
    {"&Tools", "&Find\tCtrl+F", cmd::kFind, "Show only the accounts whose name, URL or user name contains a text",
     "Find"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "Copy &User Name\tCtrl+B", cmd::kCopyUserName, "Copy the account's user name to the Clipboard",
     "Copy User Name"},
    {"&Tools", "Copy &Password\tCtrl+Shift+C", cmd::kCopyPassword,
     "Copy the account's password to the Clipboard, cleared again soon", "Copy Password"},
    {"&Tools", "Copy U&RL\tCtrl+Shift+U", cmd::kCopyUrl, "Copy the account's URL to the Clipboard", "Copy URL"},
    {"&Tools", "Copy &Two-Factor Code\tCtrl+Shift+T", cmd::kCopyTwoFactorCode,
     "Copy the account's current two-factor code to the Clipboard, cleared again soon", "Copy Two-Factor Code"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "&Generate Password...", cmd::kGeneratePassword, "Make a new random password", "Generate Password"},
    {"&Tools", "T&wo-Factor Code...", cmd::kTwoFactorCode, "Set up or remove the account's two-factor code",
     "Two-Factor Code"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "&Import CSV...", cmd::kImportCsv,
     "Import accounts from the CSV file of a browser or another password keeper", "Import CSV"},
    {"&Tools", "&Export CSV...", cmd::kExportCsv,
     "Export all accounts into a CSV file for a browser or another password keeper", "Export CSV"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "Resolve &Conflicts...", cmd::kResolveConflicts,
     "Choose between the versions of an account that was changed in two places", "Resolve Conflicts"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "Protect with &Master Password...", cmd::kProtectStore,
     "Encrypt every account file under a master password", "Protect with Master Password"},
    {"&Tools", "C&hange Master Password...", cmd::kChangeMasterPassword,
     "Change the master password of the protected store", "Change Master Password"},
    {"&Tools", "Remo&ve Protection...", cmd::kRemoveProtection, "Write every account file without encryption again",
     "Remove Protection"},
    {"&Tools", "&Browser Sites...", cmd::kBrowserSites,
     "List the sites the browser fills without asking, and remove them", "Browser Sites"},
    {"&Tools", nullptr, 0, "", ""},
    {"&Tools", "&Lock\tCtrl+L", cmd::kLock, "Hide every account until the master password is given again", "Lock"},
    {"&Tools", "U&nlock...", cmd::kUnlock, "Show the accounts again after the master password is given", "Unlock"},
    {"&Help", "&Help Index", cmd::kHelpIndex, "Explorer Online Helper", "Online Helper"},
    {"&Help", nullptr, 0, "", ""},
    {"&Help", "&About LedgerKeeper", cmd::kAppAbout, "Display program information, version number and copyright",
     "About"},
};

class MainMenuTest : public AppFixture
{
protected:
    // Flattens the menus in order into rows, one per action. Each row points into strings owned by
    // texts, which the caller must keep alive for as long as it uses the rows.
    static std::vector<Row> RowsOf(const QList<QMenu*>& menus, std::vector<std::string>& texts)
    {
        std::vector<Row> rows;
        texts.clear();
        // The reserve keeps texts from reallocating, which would move short strings and leave
        // earlier pointers dangling. A separator adds 1 string and an item adds 4. The account
        // menus need 33 × 4 + 13 = 145 strings and the main menus 27 × 4 + 11 = 119, both under
        // 256.
        texts.reserve(256);
        for (QMenu* menu : menus) {
            for (QAction* action : menu->actions()) {
                texts.push_back(menu->title().toStdString());
                const char* popup = texts.back().c_str();
                if (action->isSeparator()) {
                    rows.push_back({popup, nullptr, 0, "", ""});
                    continue;
                }
                texts.push_back(action->text().toStdString());
                const char* text = texts.back().c_str();
                texts.push_back(action->statusTip().toStdString());
                const char* status = texts.back().c_str();
                texts.push_back(action->toolTip().toStdString());
                const char* tooltip = texts.back().c_str();
                // An item without a prompt shows its own text as its tooltip in Qt.
                if (action->statusTip().isEmpty()) {
                    tooltip = "";
                }
                // CommandRouter::IdOf maps the action back to its command id.
                rows.push_back({popup, text, CommandRouter::IdOf(action), status, tooltip});
            }
        }
        return rows;
    }

    static void ExpectMenu(const QList<QMenu*>& menus, const Row* expected, std::size_t count)
    {
        std::vector<std::string> storage;
        const std::vector<Row> rows = RowsOf(menus, storage);
        // The count is asserted first so that rows[i] stays in range; a failure here returns from
        // ExpectMenu.
        ASSERT_EQ(rows.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            // Every failure below is labelled with its row index.
            SCOPED_TRACE(testing::Message() << "row " << i);
            EXPECT_STREQ(rows[i].popup, expected[i].popup);
            // For a separator, only the title and the null text are compared.
            if (expected[i].text == nullptr) {
                EXPECT_EQ(rows[i].text, nullptr);
                continue;
            }
            // A missing text where one is expected stops the comparison, because the string checks
            // below would otherwise compare against null.
            ASSERT_NE(rows[i].text, nullptr);
            EXPECT_STREQ(rows[i].text, expected[i].text);
            EXPECT_EQ(rows[i].id, expected[i].id);
            EXPECT_STREQ(rows[i].status, expected[i].status);
            EXPECT_STREQ(rows[i].tooltip, expected[i].tooltip);
        }
    }

    // Collects the menu bar's top-level titles in display order, with their mnemonic markers.
    QStringList MenuBarTitles() const
    {
        QStringList titles;
        for (QAction* action : Frame().MenuBar()->actions()) {
            titles << action->text();
        }
        return titles;
    }
};

TEST_F(MainMenuTest, TheMainWindowsMenuHoldsEveryItemWithItsIdAndPrompt)
{
    StartApp();
    ExpectMenu(Frame().Menus(128), kMainMenu, std::size(kMainMenu));
}

TEST_F(MainMenuTest, TheAccountWindowsMenuHoldsEveryItemWithItsIdAndPrompt)
{
    StartApp();
    ExpectMenu(Frame().Menus(129), kAccountMenu, std::size(kAccountMenu));
}

TEST_F(MainMenuTest, TheMenuBarSwitchesWithTheAccountWindow)
{
    StartApp();
    // StartApp leaves an account window open, so the bar shows the account window's menus.
    EXPECT_EQ(MenuBarTitles(), (QStringList{"&Account", "&Edit", "&View", "&Tools", "&Help"}));
    CloseAllAccountWindows();
    EXPECT_EQ(MenuBarTitles(), (QStringList{"&File", "&View", "&Tools", "&Help"}));
    ASSERT_TRUE(Command(cmd::kFileNew));
    Settle();
    // A new account window brings back the account menus.
    EXPECT_EQ(MenuBarTitles(), (QStringList{"&Account", "&Edit", "&View", "&Tools", "&Help"}));
}

TEST_F(MainMenuTest, TheAcceleratorsSendTheirCommands)
{
    StartApp();
    // QKeySequence parses these portable key strings; "Alt+Backspace", "Shift+Del" and the Ins
    // keys are alternative keys for Undo, Cut, Copy and Paste.
    const std::pair<const char*, int> expected[] = {
        {"Ctrl+N", cmd::kFileNew},
        {"Ctrl+O", cmd::kFileOpen},
        {"Ctrl+P", cmd::kPrintingFormat},
        {"Ctrl+S", cmd::kFileSave},
        {"Alt+Backspace", cmd::kEditUndo},
        {"Shift+Del", cmd::kEditCut},
        {"F6", cmd::kNextPane},
        {"Shift+F6", cmd::kPrevPane},
        {"Ctrl+Ins", cmd::kEditCopy},
        {"Shift+Ins", cmd::kEditPaste},
        {"Ctrl+F", cmd::kFind},
        {"Ctrl+B", cmd::kCopyUserName},
        {"Ctrl+Shift+C", cmd::kCopyPassword},
        {"Ctrl+Shift+U", cmd::kCopyUrl},
        {"Ctrl+Shift+T", cmd::kCopyTwoFactorCode},
        {"Ctrl+L", cmd::kLock},
    };
    const QList<QAction*> accelerators = Frame().Accelerators();
    // The counts must be equal, so there is no accelerator beyond the table.
    ASSERT_EQ(accelerators.size(), static_cast<qsizetype>(std::size(expected)));
    for (const auto& [keys, id] : expected) {
        int found = 0;
        for (QAction* action : accelerators) {
            // Each key must match exactly one accelerator action, with the expected id and a
            // shortcut that works anywhere in the window.
            if (action->shortcut() == QKeySequence(keys)) {
                EXPECT_EQ(CommandRouter::IdOf(action), id) << keys;
                EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
                ++found;
            }
        }
        EXPECT_EQ(found, 1) << keys;
    }
    // The menu items show their keys in their text and carry no shortcut of their own,
    // so that no key is taken twice.
    for (int resource : {128, 129}) {
        for (QMenu* menu : Frame().Menus(resource)) {
            for (QAction* action : menu->actions()) {
                EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
            }
        }
    }
}

} // namespace
} // namespace lk::test
