/*
 * Watches one folder in one of two ways, chosen when the object is built. If the system's notice
 * channel is open, a socket notifier reads it; otherwise a QFileSystemWatcher watches the folder
 * and, when asked, up to kMostWatchedFiles of its files. Both ways end in the Changed signal. The
 * folder is watched from construction, and WatchFolder can be called again to add it anew.
 */
#include "gui/shell/FolderNotices.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <utility>

namespace lk {

FolderNotices::FolderNotices(std::filesystem::path folder) : m_folder(std::move(folder))
{
    // Only one of m_readable and m_watcher is made, and the rest of the class branches on which
    // one it was.
    if (m_notices.IsOpen()) {
        m_readable = std::make_unique<QSocketNotifier>(m_notices.fd(), QSocketNotifier::Read);
        connect(m_readable.get(), &QSocketNotifier::activated, this, &FolderNotices::ReadNotices);
    } else {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &FolderNotices::Changed);
        connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &FolderNotices::Changed);
    }
    // The folder is watched from the start, before any listing asks for it.
    WatchFolder();
}

FolderNotices::~FolderNotices()
{
    // The notifier goes before the channel it waits on is closed.
    m_readable.reset();
}

void FolderNotices::WatchFolder()
{
    if (m_notices.IsOpen()) {
        m_notices.Watch(m_folder);
        return;
    }
    // The contains check keeps the watcher from adding the same directory twice.
    const QString folder = QFile::decodeName(m_folder.native().c_str());
    if (!m_watcher->directories().contains(folder)) {
        static_cast<void>(m_watcher->addPath(folder));
    }
}

void FolderNotices::WatchFiles(const std::vector<std::string>& names)
{
    // The folder's own watch tells of writes in place already.
    if (m_watcher) {
        WatchFilesOneByOne(names);
    }
}

void FolderNotices::ReadNotices()
{
    // Emits Changed only when TakeAll returns true.
    if (m_notices.TakeAll()) {
        emit Changed();
    }
}

void FolderNotices::WatchFilesOneByOne(const std::vector<std::string>& names)
{
    // The folder is watched first, since one removed and made again counts as a new folder.
    WatchFolder();
    QSet<QString> wanted;
    // Only the first kMostWatchedFiles names are taken, so with 1500 names, names 1001 to 1500 get
    // no watch.
    for (std::size_t i = 0; i < std::min<std::size_t>(names.size(), kMostWatchedFiles); ++i) {
        wanted.insert(QFile::decodeName((m_folder / names[i]).native().c_str()));
    }
    QStringList dropped;
    for (const QString& file : m_watcher->files()) {
        // A file already watched and still wanted is taken out of wanted and keeps its watch.
        // Afterwards, wanted holds only the files to add and dropped holds those no longer listed.
        if (!wanted.remove(file)) {
            dropped << file;
        }
    }
    if (!dropped.isEmpty()) {
        m_watcher->removePaths(dropped);
    }
    if (!wanted.isEmpty()) {
        // A file gone again since the listing is simply not watched.
        static_cast<void>(m_watcher->addPaths(QStringList(wanted.begin(), wanted.end())));
    }
}

} // namespace lk
