#include "gui/shell/FolderFollower.h"

#include "gui/explorer/CExplorerBar.h"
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
    ++m_looks;
    FolderSnapshot now = FolderSnapshot::Take(m_folder);
    if (m_seen.Matches(now, m_folder)) {
        return;
    }
    // Taken before the refresh reads, it stands for what the refresh sees.
    m_seen = std::move(now);
    WatchFiles();
    m_refreshing = true;
    RefreshWindows();
    m_refreshing = false;
}

void FolderFollower::NoteFolder()
{
    if (m_refreshing) {
        return;
    }
    m_seen = FolderSnapshot::Take(m_folder);
    WatchFiles();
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

void FolderFollower::WatchFiles()
{
    WatchFolder();
    std::vector<std::string> names = m_seen.Names();
    names.resize(std::min<std::size_t>(names.size(), kMostWatchedFiles));
    QSet<QString> wanted;
    for (const std::string& name : names) {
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

void FolderFollower::RefreshWindows()
{
    CMainFrame* frame = m_app.MainFrame();
    if (frame == nullptr || frame->Children().isEmpty()) {
        return;
    }
    ++m_refreshes;
    if (const QString status = RefreshKeepingView(*frame); !status.isEmpty()) {
        frame->ShowStatus(status);
    }
}

} // namespace lk
