#include "core/document/CReaderDoc.h"

#include "core/editor/EditorTexts.h"
#include "core/platform/PrivatePermissions.h"
#include "core/platform/TextConversion.h"
#include "core/ports/Captions.h"
#include "core/ports/ExplorerPort.h"
#include "core/ports/FormPort.h"
#include "core/store/OrderingTable.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace lk {

namespace {

StoreContext StoreContextOf(DocumentContext& context)
{
    return StoreContext{std::move(context.folders), std::move(context.userName), std::move(context.loadCacheFolder),
                        std::move(context.clock),   context.firstListFromIndex,  std::move(context.listingAhead)};
}

// Whether `files` names one that `named` does not.
bool HasFileNotIn(const std::vector<std::string>& files, const std::vector<std::string>& named)
{
    return std::any_of(files.begin(), files.end(), [&named](const std::string& name) {
        return std::find(named.begin(), named.end(), name) == named.end();
    });
}

} // namespace

CReaderDoc::CReaderDoc(DocumentContext context)
    : m_desktop(context.desktop != nullptr ? context.desktop : &m_unwatchedDesktop), m_pane(context.pane),
      m_store(StoreContextOf(context))
{
    m_folderFailure = m_store.CreateFolders();
    // The program folder is made only by what writes into it; one left loose is tightened now.
    TightenPrivateFolder(GetFolders().program);
    // The listing holds every password in plain text; one that a crash left behind goes now.
    std::error_code error;
    std::filesystem::remove(ListingFilePath(), error);
    // So do the temporary files of saves that a crash cut short: the first
    // listing of the data folder looks for them (a walk through a large folder
    // costs as much as reading a tenth of its files), or, without one,
    // OnNewDocument does.
}

CReaderDoc::~CReaderDoc() = default;

std::filesystem::path CReaderDoc::ListingFilePath() const
{
    return GetFolders().data / "PrintFormat.txt";
}

bool CReaderDoc::OnNewDocument()
{
    if (m_folderFailure) {
        // The window still opens, empty: the message says where to look.
        Desktop().ShowMessage(FromEightBit(DescribeFileFailure(*m_folderFailure)), kErrorCaption,
                              DesktopPort::Owner::MainWindow);
    }
    if (!m_store.MigrateCombinedFile()) {
        RefreshAccounts();
    }
    m_store.RemoveLeftTemporaries();
    return true;
}

bool CReaderDoc::DeleteAccount(AccountRecord* record)
{
    if (record == nullptr) {
        return true;
    }
    if (!m_desktop->AskYesNo(u"Are you sure that you want to delete this account?", kWarningCaption,
                             DesktopPort::Owner::None)) {
        return false;
    }
    m_lastDeletion = m_store.DeleteAccount(*record);
    if (!m_lastDeletion.filesLeft.empty() || !m_lastDeletion.copiesChanged.empty()) {
        m_desktop->ShowFileFailure(kDeleteFailedMessage, m_lastDeletion.firstFailure, kErrorCaption,
                                   DesktopPort::Owner::None);
    }
    return m_lastDeletion.deleted;
}

void CReaderDoc::RefreshAccounts()
{
    ShowAccounts(m_store.ReadAccounts(PaneBeforeReading()));
}

void CReaderDoc::RefreshAccounts(FolderScan scan)
{
    ShowAccounts(m_store.ReadAccounts(std::move(scan), PaneBeforeReading()));
}

ListedFilesListener CReaderDoc::PaneBeforeReading()
{
    if (m_pane == nullptr) {
        return nullptr;
    }
    m_pane->BeforeReadingAccounts();
    // The pane watches the files before any is read.
    return [pane = m_pane](const std::vector<std::string>& names) { pane->ListedAccountFiles(names); };
}

void CReaderDoc::ShowAccounts(OrderingTable table)
{
    // A file that does not open is an account the user cannot see, and the
    // reason may be an attack: each one is named when it first appears.
    const std::vector<std::string>& unopened = m_store.UnopenedFiles();
    if (HasFileNotIn(unopened, m_namedUnopenedFiles)) {
        m_desktop->ShowUnopenedFiles(unopened);
    }
    m_namedUnopenedFiles = unopened;
    // Four ordering passes, with or without a pane: filling a tree runs that
    // tree's pass again. A second pass can move hidden entries once more, so a
    // tool without a pane runs the same four and sees the same order and SortIndex.
    // All four run on one table of the list, applied to it at the end.
    table.SortByName();
    if (m_pane != nullptr) {
        m_pane->FillAlphabetTree(table);
    } else {
        table.SortByName();
    }
    table.SortByFrequency();
    if (m_pane != nullptr) {
        m_pane->FillFrequencyTree(table);
    } else {
        table.SortByFrequency();
    }
    Accounts().Reorder(table);
}

bool CReaderDoc::OpenAccount(AccountRecord* record)
{
    if (record != nullptr && record->ListedOnly) {
        // Read whole now, once. One whose file holds no account any more is not
        // shown: its fields are not all known. The look at the folder that
        // follows refreshes the list.
        if (!m_store.ReadWhole(*record)) {
            record = nullptr;
        }
    } else if (record != nullptr) {
        // A file that has become short leaves the record as it was, and the
        // form shows that.
        static_cast<void>(m_store.ReloadAccount(*record));
    }
    return m_pFormView != nullptr && m_pFormView->ShowAccount(record);
}

} // namespace lk
