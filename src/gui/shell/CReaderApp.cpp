#include "gui/shell/CReaderApp.h"

#include "core/document/CReaderDoc.h"
#include "core/document/ListingAhead.h"
#include "core/platform/UserName.h"
#include "core/ports/Captions.h"
#include "core/protect/ProtectionKeyFile.h"
#include "gui/shell/BrowserBridge.h"
#include "gui/shell/CAboutDlg.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CDocTemplate.h"
#include "gui/shell/CMainFrame.h"
#include "gui/shell/ConflictCommands.h"
#include "gui/shell/FolderFollower.h"
#include "gui/shell/FolderNotices.h"
#include "gui/shell/KeptViewRefresh.h"
#include "gui/shell/PrivateSettings.h"
#include "gui/shell/ProtectionCommands.h"
#include "gui/shell/QtUpdateCheck.h"
#include "gui/shell/StoreKeyRenewal.h"
#include "gui/shell/UnlockDialog.h"
#include "gui/shell/WindowLock.h"
#include "gui/toolkit/CommandIds.h"
#include "gui/toolkit/CommandTable.h"
#include "gui/toolkit/PrintSettings.h"
#include "gui/toolkit/QtDesktopPort.h"
#include "gui/toolkit/Resources.h"

#include <QApplication>
#include <QIcon>

namespace lk {

CReaderApp::CReaderApp(AppOptions options)
    : m_options(std::move(options)), m_folders(m_options.folders ? *m_options.folders : Folders::ForThisUser()),
      m_printing(std::make_unique<PrintSettings>())
{
    InitResources();
    if (m_options.desktop != nullptr) {
        m_desktop = m_options.desktop;
    } else {
        m_qtDesktop = std::make_unique<QtDesktopPort>(*m_printing);
        m_qtDesktop->SetOwnerLookup([this](DesktopPort::Owner owner) -> QWidget* {
            return owner == DesktopPort::Owner::None ? nullptr : m_mainFrame.get();
        });
        m_qtDesktop->SetStatusLine([this](const QString& text) {
            if (m_mainFrame) {
                m_mainFrame->ShowStatus(text);
            }
        });
        m_desktop = m_qtDesktop.get();
    }
    if (!m_options.updateCheck) {
        m_options.updateCheck = [](DesktopPort& desktop) { return RunStartupUpdateCheck(desktop); };
    }
    if (!m_options.masterPassword) {
        m_options.masterPassword = [this] {
            const bool locked = m_lock != nullptr && m_lock->IsLocked();
            QWidget* over = m_mainFrame != nullptr && m_mainFrame->isVisible() ? m_mainFrame.get() : nullptr;
            return UnlockDialog::Ask(over, QString::fromStdString(m_folders.data.string()),
                                     locked ? UnlockDialog::Reason::Locked : UnlockDialog::Reason::Start);
        };
    }
    if (!m_options.keyDerivationCost) {
        m_options.keyDerivationCost = [] { return KeyDerivationCost::Tuned(); };
    }
    m_protection = std::make_unique<ProtectionCommands>(*this);
    m_conflicts = std::make_unique<ConflictCommands>(*this);
}

CReaderApp::~CReaderApp()
{
    m_browserBridge.reset();
    m_follower.reset();
    m_lock.reset();
    m_mainFrame.reset();
}

bool CReaderApp::InitInstance()
{
    // The per-user settings (the recent files, the update check's time) live under
    // this key, where the program has always kept them.
    QCoreApplication::setOrganizationName("Local AppWizard-Generated Applications");
    QCoreApplication::setApplicationName("LedgerKeeper");
    // No display name: the toolkit would append it to every window's title, and
    // the titles and captions are the program's own ("LedgerKeeper - Warning").
    QApplication::setWindowIcon(QIcon(":/ledgerkeeper/icons/ledgerkeeper-48.png"));
    // Before the update check writes its time there: owner-only, whatever the umask.
    MakeSettingsPrivate();

    m_pDocTemplate = std::make_unique<CDocTemplate>(m_folders, *m_desktop);
    m_pDocTemplate->SetKeyRenewal([this](AccountStore&) { return RenewStoreKey(*this); });
    ListAccountsAhead();

    m_mainFrame = std::make_unique<CMainFrame>(*this);
    if (!m_mainFrame->LoadFrame()) {
        m_mainFrame.reset();
        return false;
    }
    // Listening from before the unlock dialog: a second start of the program,
    // or the browser's "Show LedgerKeeper", brings up the dialog that waits.
    StartBrowserBridge();
    // A protected store opens before the first document loads its accounts;
    // without its master password the program ends.
    StoreUnlocking unlocking = UnlockStoreForWindow(m_folders.data, m_options.masterPassword, *m_desktop);
    if (!unlocking.unlocked) {
        m_mainFrame.reset();
        return false;
    }
    m_pDocTemplate->UseStoreKey(std::move(unlocking.key));
    // Following the folder from before the first read: no change is missed.
    m_follower = std::make_unique<FolderFollower>(*this, std::move(m_notices));
    CChildFrame* first = OnFileNew();
    if (first == nullptr) {
        m_follower.reset();
        m_mainFrame.reset();
        return false;
    }
    // The accounts of those files stay hidden, and no save writes beside them.
    if (first->Document().Store().KeyFileMissing()) {
        m_desktop->ShowMessage(u"The data folder holds protected account files, but the key file Protection.key "
                               u"is missing: those accounts cannot be shown, and nothing is saved until the key "
                               u"file is put back.",
                               kErrorCaption, DesktopPort::Owner::None);
    }
    // The first text has a trailing blank, as the program has always shown it;
    // the frame's own title update replaces it once an account window is active.
    m_mainFrame->setWindowTitle("LedgerKeeper ");
    m_mainFrame->ShowFirstTime();
    m_lock = std::make_unique<WindowLock>(*this, m_options.idleLock.value_or(WindowLock::IdleTimeFromSettings()));
    // The lock is there now: its key and every other command show as they
    // stand before the first key is pressed.
    m_mainFrame->Router().UpdateActions();
    return true;
}

void CReaderApp::ListAccountsAhead()
{
    // Watched from before anything lists it: no change after the listing is missed.
    m_notices = std::make_unique<FolderNotices>(m_folders.data);
    // The accounts are listed from the index while the window is being built,
    // where the folder's watch tells of every write in place (a write after
    // the listing brings a notice, and the notice a refresh); only a store
    // without protection keeps an index, and only a folder that is there is watched.
    if (m_notices->SeesEveryWrite() && !ProtectionKeyFile::ExistsIn(m_folders.data)) {
        m_pDocTemplate->ListAhead(std::make_shared<ListingAhead>(m_folders, CurrentUserName()));
    }
}

void CReaderApp::StartBrowserBridge()
{
    BrowserBridge::Window window;
    window.isLocked = [this] {
        return (m_lock && m_lock->IsLocked()) || (ProtectionKeyFile::ExistsIn(m_folders.data) && !HoldsStoreKey());
    };
    window.accounts = [this]() -> const AccountList* {
        CReaderDoc* document = m_mainFrame ? m_mainFrame->Documents().Newest() : nullptr;
        return document != nullptr ? &document->Store().WholeAccounts() : nullptr;
    };
    window.show = [this] {
        if (m_mainFrame) {
            if (m_mainFrame->isMinimized()) {
                m_mainFrame->showNormal();
            }
            m_mainFrame->raise();
            m_mainFrame->activateWindow();
        }
        // A dialog that waits for the user (the unlock dialog) comes up above it.
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->raise();
            dialog->activateWindow();
        }
    };
    window.storeKey = [this]() -> const StoreKey* {
        const bool locked = m_lock && m_lock->IsLocked();
        return locked ? nullptr : HeldStoreKey();
    };
    window.desktop = m_desktop;
    window.saveLogin = [this](const nlohmann::json& request, const LoginSaveConfirm& confirm) {
        const StoreKey* key = HeldStoreKey();
        nlohmann::json answer = AnswerLoginSaveRequest(request, m_folders, CurrentUserName(), key, confirm);
        // Shown at once, whatever the form holds: the form keeps what is typed in it.
        if (answer.value("saved", false) && m_mainFrame) {
            RefreshKeepingView(*m_mainFrame);
        }
        return answer;
    };
    m_browserBridge = std::make_unique<BrowserBridge>(m_folders.data, std::move(window));
}

void CReaderApp::UseStoreKey(std::optional<StoreKey> key)
{
    if (m_mainFrame) {
        for (CChildFrame* child : m_mainFrame->Children()) {
            child->Document().Store().UseStoreKey(key ? key->Copy() : std::nullopt);
        }
    }
    m_pDocTemplate->UseStoreKey(std::move(key));
}

bool CReaderApp::HoldsStoreKey() const
{
    return HeldStoreKey() != nullptr;
}

const StoreKey* CReaderApp::HeldStoreKey() const
{
    return m_pDocTemplate ? m_pDocTemplate->GetStoreKey() : nullptr;
}

KeyDerivationCost CReaderApp::NewKeyCost() const
{
    return m_options.keyDerivationCost();
}

bool CReaderApp::RunUpdateCheck()
{
    return m_options.updateCheck(*m_desktop);
}

CChildFrame* CReaderApp::OnFileNew()
{
    if (!m_mainFrame || !m_pDocTemplate) {
        return nullptr;
    }
    return m_pDocTemplate->OpenNewDocument(*m_mainFrame);
}

void CReaderApp::OnFileOpen()
{
    if (m_mainFrame->ActiveChild() == nullptr && OnFileNew() == nullptr) {
        return;
    }
    m_mainFrame->Router().Route(cmd::kImport);
}

void CReaderApp::OnFilePrintSetup()
{
    m_printing->RunPrintSetup(m_mainFrame.get());
}

void CReaderApp::OnAppAbout()
{
    CAboutDlg about(m_mainFrame.get());
    about.exec();
}

std::span<const CommandEntry<CReaderApp>> CReaderApp::Commands()
{
    static constexpr CommandEntry<CReaderApp> kTable[] = {
        {cmd::kAppAbout, [](CReaderApp& app) { app.OnAppAbout(); }},
        {cmd::kFileNew, [](CReaderApp& app) { app.OnFileNew(); }},
        {cmd::kFileOpen, [](CReaderApp& app) { app.OnFileOpen(); }},
        {cmd::kFilePrintSetup, [](CReaderApp& app) { app.OnFilePrintSetup(); }},
    };
    return kTable;
}

// The protection and conflict commands have enabling rules of their own, so
// they keep their own targets and the application passes them on.
bool CReaderApp::Handles(int id) const
{
    return TableHandles(Commands(), *this, id) || m_protection->Handles(id) || m_conflicts->Handles(id);
}

bool CReaderApp::OnCommand(int id)
{
    return RunFromTable(Commands(), *this, id) || m_protection->OnCommand(id) || m_conflicts->OnCommand(id);
}

} // namespace lk
