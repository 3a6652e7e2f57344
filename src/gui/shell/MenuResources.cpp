/*
 * Holds the menus, status-bar prompts and keyboard accelerators as static data built in code.
 * MenuResource picks one of two menu bars by resource id: the account window bar with Account,
 * Edit, View, Tools and Help, or the main frame bar with File, View, Tools and Help. Both bars
 * share the same View, Tools and Help lists and the tail of File and Account that
 * WithSetupTransferAndExit appends. CommandPrompt finds a command's prompt by a linear scan, and
 * MainAccelerators exposes the fixed accelerator table.
 */
#include "gui/shell/MenuResources.h"

#include "gui/toolkit/CommandIds.h"

#include <array>
#include <utility>

namespace lk {

namespace {

// A value-initialized item, placed between groups of items in every list below.
constexpr MenuItem kSeparator{};

std::vector<MenuItem> ViewItems()
{
    return {{"&Account Explorer       ", cmd::kToggleExplorer}, kSeparator, {"&Status Bar", cmd::kViewStatusBar}};
}

// The commands added to the historic menus, in a menu of their own before Help.
std::vector<MenuItem> ToolsItems()
{
    // Each key written after a tab in these labels is also bound to the same command in
    // kAccelerators: Ctrl+F, Ctrl+B, Ctrl+Shift+C, Ctrl+Shift+U, Ctrl+Shift+T and Ctrl+L; changing
    // one without the other sets the label and the binding apart.
    return {{"&Find\tCtrl+F", cmd::kFind},
            kSeparator,
            {"Copy &User Name\tCtrl+B", cmd::kCopyUserName},
            {"Copy &Password\tCtrl+Shift+C", cmd::kCopyPassword},
            {"Copy U&RL\tCtrl+Shift+U", cmd::kCopyUrl},
            {"Copy &Two-Factor Code\tCtrl+Shift+T", cmd::kCopyTwoFactorCode},
            kSeparator,
            {"&Generate Password...", cmd::kGeneratePassword},
            {"T&wo-Factor Code...", cmd::kTwoFactorCode},
            kSeparator,
            {"&Import CSV...", cmd::kImportCsv},
            {"&Export CSV...", cmd::kExportCsv},
            kSeparator,
            {"Resolve &Conflicts...", cmd::kResolveConflicts},
            kSeparator,
            {"Protect with &Master Password...", cmd::kProtectStore},
            {"C&hange Master Password...", cmd::kChangeMasterPassword},
            {"Remo&ve Protection...", cmd::kRemoveProtection},
            {"&Browser Sites...", cmd::kBrowserSites},
            kSeparator,
            {"&Lock\tCtrl+L", cmd::kLock},
            {"U&nlock...", cmd::kUnlock}};
}

std::vector<MenuItem> HelpItems()
{
    return {{"&Help Index", cmd::kHelpIndex}, kSeparator, {"&About LedgerKeeper", cmd::kAppAbout}};
}

// The part of the File and Account menus that both share: everything after
// their Printing Format item.
std::vector<MenuItem> WithSetupTransferAndExit(std::vector<MenuItem> items)
{
    // Appended after the caller's items, so each menu's own items come first and Print Setup,
    // Import, Export and Exit always close it.
    items.insert(items.end(), {{"P&rint Setup...", cmd::kFilePrintSetup},
                               kSeparator,
                               {"Import...", cmd::kImport},
                               {"Export...", cmd::kExport},
                               kSeparator,
                               {"E&xit", cmd::kAppExit}});
    return items;
}

std::vector<MenuPopup> MainFrameMenu()
{
    // File gives New, Open, a separator and Printing Format, then the shared tail: Print Setup,
    // separator, Import, Export, separator, Exit.
    return {
        {"&File", WithSetupTransferAndExit({{"&New\tCtrl+N", cmd::kFileNew},
                                            {"&Open...\tCtrl+O", cmd::kFileOpen},
                                            kSeparator,
                                            {"&Printing Format", cmd::kPrintingFormat}})},
        {"&View", ViewItems()},
        {"&Tools", ToolsItems()},
        {"&Help", HelpItems()},
    };
}

std::vector<MenuPopup> AccountWindowMenu()
{
    // Account's Printing Format item carries an ellipsis where File's has none, yet both send
    // cmd::kPrintingFormat.
    return {
        {"&Account", WithSetupTransferAndExit({{"&New", cmd::kAccountNew},
                                               {"&Delete", cmd::kAccountDelete},
                                               {"&Save", cmd::kAccountSave},
                                               kSeparator,
                                               {"&Login", cmd::kAccountLogin},
                                               kSeparator,
                                               {"&Printing Format...", cmd::kPrintingFormat}})},
        {"&Edit",
         {{"&Undo\tCtrl+Z", cmd::kEditUndo},
          kSeparator,
          {"Cu&t\tCtrl+X", cmd::kEditCut},
          {"&Copy\tCtrl+C", cmd::kEditCopy},
          {"&Paste\tCtrl+V", cmd::kEditPaste}}},
        {"&View", ViewItems()},
        {"&Tools", ToolsItems()},
        {"&Help", HelpItems()},
    };
}

// Each prompt is a longer text, a newline, then a short name. The count must match the entries:
// more fail to compile, while fewer would leave the rest value-initialized with id zero and an
// empty prompt. Commands with no entry, such as cmd::kImport, get an empty prompt from
// CommandPrompt. kStyle8001 and kStyle8002 share one text.
constexpr std::array<std::pair<int, std::string_view>, 39> kPrompts{{
    {cmd::kFileNew, "Create a new document\nNew"},
    {cmd::kFileOpen, "Open an existing document\nOpen"},
    {cmd::kPrintingFormat, "List account in printing format\nPrinting format"},
    {cmd::kFilePrintSetup, "Change the printer and printing options\nPrint Setup"},
    {cmd::kExport, "Export all accounts into a file\nExporting"},
    {cmd::kAppExit, "Quit the application; prompts to save documents\nExit"},
    {cmd::kToggleExplorer, "List all accounts\nAccount List"},
    {cmd::kViewStatusBar, "Show or hide the status bar\nToggle StatusBar"},
    {cmd::kHelpIndex, "Explorer Online Helper\nOnline Helper"},
    {cmd::kAppAbout, "Display program information, version number and copyright\nAbout"},
    {cmd::kAccountSave, "Save an account\nSave"},
    {cmd::kAccountDelete, "Delete an account\nDelete"},
    {cmd::kAccountNew, "Create new account\nNew account"},
    {cmd::kAccountLogin, "Login an account\nLogin"},
    {cmd::kEditUndo, "Undo the last action\nUndo"},
    {cmd::kEditCut, "Cut the selection and put it on the Clipboard\nCut"},
    {cmd::kEditCopy, "Copy the selection and put it on the Clipboard\nCopy"},
    {cmd::kEditPaste, "Insert Clipboard contents\nPaste"},
    {cmd::kStyle8001, "Show xp theme\nXP theme"},
    {cmd::kStyle8002, "Show xp theme\nXP theme"},
    {cmd::kFileSave, "Save the active document\nSave"},
    {cmd::kNextPane, "Switch to the next window pane\nNext Pane"},
    {cmd::kPrevPane, "Switch back to the previous window pane\nPrevious Pane"},
    {cmd::kFind, "Show only the accounts whose name, URL or user name contains a text\nFind"},
    {cmd::kCopyUserName, "Copy the account's user name to the Clipboard\nCopy User Name"},
    {cmd::kCopyPassword, "Copy the account's password to the Clipboard, cleared again soon\nCopy Password"},
    {cmd::kCopyUrl, "Copy the account's URL to the Clipboard\nCopy URL"},
    {cmd::kGeneratePassword, "Make a new random password\nGenerate Password"},
    {cmd::kImportCsv, "Import accounts from the CSV file of a browser or another password keeper\nImport CSV"},
    {cmd::kExportCsv, "Export all accounts into a CSV file for a browser or another password keeper\nExport CSV"},
    {cmd::kProtectStore, "Encrypt every account file under a master password\nProtect with Master Password"},
    {cmd::kChangeMasterPassword, "Change the master password of the protected store\nChange Master Password"},
    {cmd::kBrowserSites, "List the sites the browser fills without asking, and remove them\nBrowser Sites"},
    {cmd::kRemoveProtection, "Write every account file without encryption again\nRemove Protection"},
    {cmd::kLock, "Hide every account until the master password is given again\nLock"},
    {cmd::kUnlock, "Show the accounts again after the master password is given\nUnlock"},
    {cmd::kResolveConflicts, "Choose between the versions of an account that was changed in two places\n"
                             "Resolve Conflicts"},
    {cmd::kCopyTwoFactorCode, "Copy the account's current two-factor code to the Clipboard, cleared again soon\n"
                              "Copy Two-Factor Code"},
    {cmd::kTwoFactorCode, "Set up or remove the account's two-factor code\nTwo-Factor Code"},
}};

// The Edit commands are bound here to Alt+Backspace, Shift+Del, Ctrl+Ins and Shift+Ins, while
// their menu labels show Ctrl+Z, Ctrl+X, Ctrl+C and Ctrl+V, which this table does not bind; Ctrl+P
// and Ctrl+S are bound without any label showing them.
constexpr std::array<Accelerator, 16> kAccelerators{{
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
}};

} // namespace

std::vector<MenuPopup> MenuResource(int resourceId)
{
    // Every id other than kAccountWindowMenu, unknown ones included, gets the main frame's menu.
    return resourceId == kAccountWindowMenu ? AccountWindowMenu() : MainFrameMenu();
}

std::string_view CommandPrompt(int id)
{
    // Scans all 39 entries in order and returns the first match; an id with no entry gives an
    // empty view.
    for (const auto& [command, prompt] : kPrompts) {
        if (command == id) {
            return prompt;
        }
    }
    return {};
}

std::span<const Accelerator> MainAccelerators()
{
    // The span points into static storage, so it stays valid for the whole run.
    return kAccelerators;
}

} // namespace lk
