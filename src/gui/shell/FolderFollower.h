#pragma once

#include "core/document/CReaderDoc.h"
#include "gui/shell/FolderNotices.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lk {

class CMainFrame;
class CReaderApp;

// Keeps the window in step with the data folder when something else changes
// it: another process, the command-line tool, a folder-sync tool. The file
// system's notices are gathered for a moment, so that a burst of changes gives
// one refresh, and a refresh happens only when the account files really differ
// from what the last read saw (the window's own saves have been read back
// already). A refresh keeps what the user is typing, the account shown, the
// trees' selection and the filter, and says in the status bar what became of
// the shown account. A locked window neither refreshes nor looks at the folder.
class FolderFollower final : public QObject
{
    Q_OBJECT

public:
    // How long the notices must be quiet before the folder is looked at, and
    // the longest a steady stream of them may put that off.
    static constexpr std::chrono::milliseconds kQuietTime{150};
    static constexpr std::chrono::milliseconds kLongestWait{600};
    // A refresh waits while a question, a dialog or a menu is open: the command
    // behind it may hold an account that a refresh would free.
    static constexpr std::chrono::milliseconds kBusyRetry{250};

    // Follows the app's data folder with `notices`, which watch it already.
    FolderFollower(CReaderApp& app, std::unique_ptr<FolderNotices> notices);

    // How many times the folder was looked at after notices, and how many of
    // those looks refreshed the window (for tests and the curious).
    int Looks() const { return m_looks; }
    int Refreshes() const { return m_refreshes; }
    // Whether notices are being gathered for a look still to come.
    bool IsWaiting() const { return m_quiet.isActive(); }
    const FolderNotices& Notices() const { return *m_notices; }

private:
    void OnNotice();
    void OnQuiet();
    // Watches the folder as a refresh is about to list it, and the files it
    // listed before it looks at them.
    void NoteFolder();
    void NoteFiles(const std::vector<std::string>& names);
    void RefreshWindows(CMainFrame& frame, FolderScan scan);
    [[nodiscard]] bool IsLocked() const;
    [[nodiscard]] static bool IsBusy();

    CReaderApp& m_app;
    std::unique_ptr<FolderNotices> m_notices;
    QTimer m_quiet;
    QElapsedTimer m_firstNotice;
    // While this follower refreshes the windows itself: its look has watched
    // the files already.
    bool m_refreshing = false;
    int m_looks = 0;
    int m_refreshes = 0;
};

} // namespace lk
