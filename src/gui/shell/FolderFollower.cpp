#include "gui/shell/FolderFollower.h"

#include "gui/explorer/CExplorerBar.h"
#include "gui/shell/CChildFrame.h"
#include "gui/shell/CMainFrame.h"
#include "gui/shell/CReaderApp.h"
#include "gui/shell/KeptViewRefresh.h"
#include "gui/shell/WindowLock.h"

#include <QApplication>
#include <QFile>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lk {

FolderFollower::FolderFollower(CReaderApp& app) : m_app(app), m_folder(app.GetFolders().data)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &FolderFollower::OnQuiet);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderFollower::OnNotice);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderFollower::OnNotice);
    WatchFolder();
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
    if (frame == nullptr || frame->Children().isEmpty()) {
        return;
    }
    ++m_looks;
    // The newest window's document tells whether its last read is still what
    // the folder holds; its look, taken before the refresh reads, stands for
    // what the refresh sees.
    std::optional<FolderScan> scan = frame->Children().back()->Document().ScanForChanges();
    if (!scan) {
        return;
    }
    WatchFiles(scan->names);
    m_refreshing = true;
    RefreshWindows(*frame, std::move(*scan));
    m_refreshing = false;
}

void FolderFollower::NoteFolder()
{
    // Watched before the listing: a file added, renamed or removed after it brings a notice.
    WatchFolder();
}

void FolderFollower::NoteFiles(const std::vector<std::string>& names)
{
    if (m_refreshing) {
        return;
    }
    // Watched before any of them is read: a change after that brings a notice.
    WatchFiles(names);
}

void FolderFollower::WatchFolder()
{
    // A folder that is not there cannot be watched: a new user's data folder is
    // made by the window's document, after this follower began, and a folder
    // removed and made again drops out of the watch. It is watched again before
    // the next read of its files.
    const QString folder = QFile::decodeName(m_folder.native().c_str());
    if (!m_watcher.directories().contains(folder)) {
        static_cast<void>(m_watcher.addPath(folder));
    }
}

void FolderFollower::WatchFiles(const std::vector<std::string>& names)
{
    WatchFolder();
    QSet<QString> wanted;
    for (std::size_t i = 0; i < std::min<std::size_t>(names.size(), kMostWatchedFiles); ++i) {
        const std::string& name = names[i];
        wanted.insert(QFile::decodeName((m_folder / name).native().c_str()));
    }
    const QStringList watched = m_watcher.files();
    QStringList dropped;
    for (const QString& file : watched) {
        if (!wanted.remove(file)) {
            dropped << file;
        }
    }
    if (!dropped.isEmpty()) {
        m_watcher.removePaths(dropped);
    }
    if (!wanted.isEmpty()) {
        // A file gone again since the listing is simply not watched.
        static_cast<void>(m_watcher.addPaths(QStringList(wanted.begin(), wanted.end())));
    }
}

void FolderFollower::RefreshWindows(CMainFrame& frame, FolderScan scan)
{
    ++m_refreshes;
    if (const QString status = RefreshKeepingView(frame, std::move(scan)); !status.isEmpty()) {
        frame.ShowStatus(status);
    }
}

} // namespace lk
