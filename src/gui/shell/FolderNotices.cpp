#include "gui/shell/FolderNotices.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <utility>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace lk {

#ifdef __linux__
namespace {

// Every change of an entry of the folder and of the content or times of any of
// its files (the IN_MODIFY, IN_CLOSE_WRITE and IN_ATTRIB of a file come with
// the folder's watch); the folder itself gone or moved away.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                        IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace
#endif

FolderNotices::FolderNotices(std::filesystem::path folder) : m_folder(std::move(folder))
{
#ifdef __linux__
    m_notices = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_notices >= 0) {
        m_readable = std::make_unique<QSocketNotifier>(m_notices, QSocketNotifier::Read);
        connect(m_readable.get(), &QSocketNotifier::activated, this, &FolderNotices::ReadNotices);
    }
#endif
    if (m_notices < 0) {
        m_watcher = std::make_unique<QFileSystemWatcher>();
        connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, &FolderNotices::Changed);
        connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &FolderNotices::Changed);
    }
    WatchFolder();
}

FolderNotices::~FolderNotices()
{
    m_readable.reset();
#ifdef __linux__
    if (m_notices >= 0) {
        ::close(m_notices);
    }
#endif
}

void FolderNotices::WatchFolder()
{
#ifdef __linux__
    if (m_notices >= 0) {
        // The same folder keeps its watch; a new one at the path gets one of
        // its own, and the old one's is dropped.
        const int watch = ::inotify_add_watch(m_notices, m_folder.c_str(), kFolderEvents);
        if (m_watch >= 0 && watch != m_watch) {
            ::inotify_rm_watch(m_notices, m_watch);
        }
        m_watch = watch;
        return;
    }
#endif
    const QString folder = QFile::decodeName(m_folder.native().c_str());
    if (!m_watcher->directories().contains(folder)) {
        static_cast<void>(m_watcher->addPath(folder));
    }
}

void FolderNotices::WatchFiles(const std::vector<std::string>& names)
{
    // The folder's inotify watch tells of writes in place already.
    if (m_watcher) {
        WatchFilesOneByOne(names);
    }
}

void FolderNotices::ReadNotices()
{
#ifdef __linux__
    // What each notice says does not matter: any of them calls for a look.
    std::array<char, 4096> notices{};
    bool any = false;
    for (;;) {
        const ssize_t read = ::read(m_notices, notices.data(), notices.size());
        if (read > 0) {
            any = true;
        } else if (read < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (any) {
        emit Changed();
    }
#endif
}

void FolderNotices::WatchFilesOneByOne(const std::vector<std::string>& names)
{
    WatchFolder();
    QSet<QString> wanted;
    for (std::size_t i = 0; i < std::min<std::size_t>(names.size(), kMostWatchedFiles); ++i) {
        wanted.insert(QFile::decodeName((m_folder / names[i]).native().c_str()));
    }
    QStringList dropped;
    for (const QString& file : m_watcher->files()) {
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
