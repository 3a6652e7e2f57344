#pragma once

#include "core/platform/FolderChangeNotices.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSocketNotifier>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lk {

// The file system's notices of one folder: an entry added, removed, renamed or
// replaced, and a file in it written or touched in place. The system's notices
// of the folder tell all of them, whatever the number of files, without a watch
// for each file. Where those are not to be had (a user's inotify instances used
// up), the toolkit's watcher watches the folder
// for its entries and its first few files one by one for writes in place.
class FolderNotices final : public QObject
{
    Q_OBJECT

public:
    // Beyond this many files, writes in place are not seen where each file
    // needs a watch of its own, so as not to use up the system's watches.
    static constexpr int kMostWatchedFiles = 1000;

    explicit FolderNotices(std::filesystem::path folder);
    ~FolderNotices() override;
    FolderNotices(const FolderNotices&) = delete;
    FolderNotices& operator=(const FolderNotices&) = delete;

    // Whether the folder is watched now by one watch that tells of writes in
    // place into any of its files.
    bool SeesEveryWrite() const { return m_notices.Watching(); }
    // Watches the folder as it is now. A folder that is not there cannot be
    // watched, and one removed and made again, or replaced, is a new folder:
    // each look at the folder watches it first.
    void WatchFolder();
    // Watches the files `names` of the folder for writes in place, where the
    // folder's own watch does not tell them.
    void WatchFiles(const std::vector<std::string>& names);

signals:
    void Changed();

private:
    void ReadNotices();
    void WatchFilesOneByOne(const std::vector<std::string>& names);

    std::filesystem::path m_folder;
    // The system's notices of the folder, when there are.
    FolderChangeNotices m_notices;
    std::unique_ptr<QSocketNotifier> m_readable;
    // Without the system's notices.
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

} // namespace lk
