#pragma once

#include "core/document/AccountStore.h"
#include "core/document/UnwatchedDesktop.h"
#include "core/platform/Folders.h"
#include "core/ports/DesktopPort.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lk {

class ExplorerPort;
class FormPort;

// What a document needs of its surroundings: the folders, the user whose name
// scrambles the account files, the desktop, and the explorer pane (none in
// tools without one).
struct DocumentContext
{
    Folders folders;
    std::u16string userName;
    DesktopPort* desktop = nullptr;
    ExplorerPort* pane = nullptr;
    // Where what loads read is kept between runs; none when empty.
    std::filesystem::path loadCacheFolder = LoadCacheFolder();
    // The clock that tells which files changed too recently to be known by their
    // times alone; the system's when not given.
    std::function<std::chrono::system_clock::time_point()> clock = nullptr;
    // Whether the first refresh lists the accounts from the account index when
    // it can, leaving each account's file unread until the account is opened,
    // copied from or written (a window's start); a tool reads every file.
    bool firstListFromIndex = false;
    // That first listing, made already while the window was being built; the
    // first refresh takes it (or drops it, when it does not list from the index).
    std::shared_ptr<ListingAhead> listingAhead = nullptr;
};

// A window's document: its account store, and what the window does with it
// that involves the user. It tells the desktop what went wrong, asks before a
// delete and before a file of every password in plain text, and has the
// explorer pane and the form show the accounts.
class CReaderDoc
{
public:
    explicit CReaderDoc(DocumentContext context);
    ~CReaderDoc();
    CReaderDoc(const CReaderDoc&) = delete;
    CReaderDoc& operator=(const CReaderDoc&) = delete;

    // Tells the desktop of a data folder that could not be made, converts a
    // legacy combined file if there is one, otherwise refreshes.
    bool OnNewDocument();

    // The store: every read and write of account files.
    AccountStore& Store() { return m_store; }
    const AccountStore& Store() const { return m_store; }
    AccountList& Accounts() { return m_store.Accounts(); }
    const AccountList& Accounts() const { return m_store.Accounts(); }
    const Folders& GetFolders() const { return m_store.GetFolders(); }

    // Asks, then deletes the account's file, every copy of it the last load
    // found, and the record. True when deleted or given no record; false on No,
    // when the record has no stem, or when a file could not be removed (the
    // error has then been shown, FilesLeftByDelete names the files; the record stays).
    [[nodiscard]] bool DeleteAccount(AccountRecord* record);
    // The files of the account that the last DeleteAccount could not remove.
    const std::vector<std::string>& FilesLeftByDelete() const { return m_lastDeletion.filesLeft; }
    // The copies that the last DeleteAccount left because they changed since
    // the load: versions nobody has seen. The next load lists them.
    const std::vector<std::string>& CopiesChangedBeforeDelete() const { return m_lastDeletion.copiesChanged; }

    // Reloads the list from the data folder, orders it and has the pane rebuild
    // both trees.
    void RefreshAccounts();
    // The same, reading the folder as `scan` found it a moment ago rather than
    // looking at every file again.
    void RefreshAccounts(FolderScan scan);
    // Reads the account again and shows it in the form.
    bool OpenAccount(AccountRecord* record);

    // Saves the account and opens its login address. Always true.
    bool LaunchLogin(AccountRecord* record);

    // The transfer commands: import (of account lines or a CSV file) and
    // export of account lines, export as CSV, and the printing listing. The
    // last three first ask, in a protected store, whether a file of every
    // password in plain text may be made; No leaves everything as it was.
    void OnImport();
    // Import with a chooser that shows CSV files first.
    void OnImportCsv();
    void OnExport();
    void OnExportCsv();
    void OnPrintingFormat();

    // The folder that could not be made when the document was created (the
    // product folder, one above it, or the data folder) and why; nothing when
    // the data folder is there. OnNewDocument tells the desktop.
    const std::optional<FileFailure>& FolderCreationFailure() const { return m_folderFailure; }

    DesktopPort& Desktop() const { return *m_desktop; }
    ExplorerPort* Pane() const { return m_pane; }

    void SetTitle(std::u16string title) { m_title = std::move(title); }
    const std::u16string& GetTitle() const { return m_title; }

    // The document's form; not owned. Set by the form's initial update.
    FormPort* m_pFormView = nullptr;

    // The printing listing's path.
    std::filesystem::path ListingFilePath() const;

private:
    // Tells the pane that the list is about to be read again; what hears of
    // the files the read lists (nothing without a pane).
    ListedFilesListener PaneBeforeReading();
    // Has the pane show the list the store has just read, in the order the
    // table's ordering passes give it, and names the files that did not open.
    void ShowAccounts(OrderingTable table);

    // What a document made without a desktop asks and shows: every question
    // answered No, nothing shown.
    UnwatchedDesktop m_unwatchedDesktop;
    DesktopPort* m_desktop;
    ExplorerPort* m_pane;
    AccountStore m_store;
    std::optional<FileFailure> m_folderFailure;
    // The unopened files the user was last told of: a refresh names them again
    // only when one of them is new, since refreshes follow every change on disk.
    std::vector<std::string> m_namedUnopenedFiles;
    AccountDeletion m_lastDeletion;
    std::u16string m_title;
};

} // namespace lk
