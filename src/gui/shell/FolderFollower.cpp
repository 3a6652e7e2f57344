#include "gui/shell/FolderFollower.h"

#include "gui/explorer/CExplorerBar.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CMainFrame.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/KeptViewRefresh.h"
#include "gui/shell/WindowLock.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lk {

FolderFollower::FolderFollower(CReaderApp& app, std::unique_ptr<FolderNotices> notices)
    : m_app(app), m_notices(std::move(notices))
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &FolderFollower::OnQuiet);
    connect(m_notices.get(), &FolderNotices::Changed, this, &FolderFollower::OnNotice);
    if (CMainFrame* frame = m_app.MainFrame(); frame != nullptr && frame->ExplorerBar() != nullptr) {
        connect(frame->ExplorerBar(), &CExplorerBar::ReadingAccounts, this, &FolderFollower::NoteFolder);
        connect(frame->ExplorerBar(), &CExplorerBar::ListedFiles, this, &FolderFollower::NoteFiles);
    }
}

bool FolderFollower::IsLocked() const
{
    return m_app.Lock() != nullptr && m_app.Lock()->IsLocked();
}

bool FolderFollower::IsBusy()
{
    // A nested event loop means a command is waiting for something halfway.
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr ||
           QThread::currentThread()->loopLevel() > 1;
}

void FolderFollower::OnNotice()
{
    if (IsLocked()) {
        return;
    }
    if (!m_quiet.isActive()) {
        m_firstNotice.start();
    }
    const auto waited = std::chrono::milliseconds(m_firstNotice.elapsed());
    const auto left = std::max(std::chrono::milliseconds(0), kLongestWait - waited);
    m_quiet.start(std::min(kQuietTime, left));
}

void FolderFollower::OnQuiet()
{
    if (IsLocked()) {
        return;
    }
    if (IsBusy()) {
        m_quiet.start(kBusyRetry);
        return;
    }
    CMainFrame* frame = m_app.MainFrame();
    CReaderDoc* document = frame != nullptr ? frame->Documents().Newest() : nullptr;
    if (document == nullptr) {
        return;
    }
    ++m_looks;
    // The newest window's document tells whether its last read is still what
    // the folder holds; its look, taken before the refresh reads, stands for
    // what the refresh sees.
    std::optional<FolderScan> scan = document->Store().ScanForChanges();
    if (!scan) {
        return;
    }
    m_notices->WatchFiles(scan->names);
    m_refreshing = true;
    RefreshWindows(*frame, std::move(*scan));
    m_refreshing = false;
}

void FolderFollower::NoteFolder()
{
    // Watched before the listing: a file added, renamed or removed after it brings a notice.
    m_notices->WatchFolder();
}

void FolderFollower::NoteFiles(const std::vector<std::string>& names)
{
    if (m_refreshing) {
        return;
    }
    // Watched before any of them is read: a change after that brings a notice.
    m_notices->WatchFiles(names);
}

void FolderFollower::RefreshWindows(CMainFrame& frame, FolderScan scan)
{
    ++m_refreshes;
    if (const QString status = RefreshKeepingView(frame, std::move(scan)); !status.isEmpty()) {
        frame.ShowStatus(status);
    }
}

} // namespace lk
