#pragma once

#include <QObject>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifdef __linux__
#include <QSocketNotifier>
#else
#include <QFileSystemWatcher>
#endif

namespace lk {

// The file system's notices of one folder: an entry added, removed, renamed or
// replaced, and a file in it written or touched in place. On Linux one watch
// of the folder tells all of them, whatever the number of files, without a
// watch for each file. Elsewhere the folder is watched for its entries and its
// first few files one by one for writes in place.
class FolderNotices final : public QObject
{
    Q_OBJECT

public:
    // Beyond this many files, writes in place are not seen where each file
    // needs a watch of its own, so as not to use up the system's watches.
    static constexpr int kMostWatchedFiles = 1000;
    // Whether the folder's own watch tells of writes in place into its files.
#ifdef __linux__
    static constexpr bool kSeesEveryWrite = true;
#else
    static constexpr bool kSeesEveryWrite = false;
#endif

    explicit FolderNotices(std::filesystem::path folder);
    ~FolderNotices() override;
    FolderNotices(const FolderNotices&) = delete;
    FolderNotices& operator=(const FolderNotices&) = delete;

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
    std::filesystem::path m_folder;
#ifdef __linux__
    void ReadNotices();

    int m_notices = -1;
    int m_watch = -1;
    std::unique_ptr<QSocketNotifier> m_readable;
#else
    QFileSystemWatcher m_watcher;
#endif
};

} // namespace lk
