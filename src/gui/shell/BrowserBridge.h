#pragma once

#include <QObject>
#include <filesystem>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace lk {

class AccountList;

// The window's side of the browser: the browser's host, which never asks for
// the master password, reaches the accounts of the unlocked store through this
// local socket. Only this user's processes are answered (the socket lies in a
// folder only the user may enter, and each peer's user id is checked), only
// the requests of the browser's protocol, and only with what a request asks:
// a password only for a page its account's URL admits. While the window is
// locked, every request gets "locked".
class BrowserBridge : public QObject
{
public:
    struct Window
    {
        // Whether the window is locked now.
        std::function<bool()> isLocked;
        // The accounts as the window holds them, or null when none are open.
        std::function<const AccountList*()> accounts;
        // Brings the window up for the user.
        std::function<void()> show;
    };

    BrowserBridge(const std::filesystem::path& dataFolder, Window window, QObject* parent = nullptr);
    ~BrowserBridge() override;

    // Whether the bridge listens (false when the runtime folder cannot be had,
    // or another window of the same store serves already).
    bool IsListening() const;

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    QByteArray Answer(const QByteArray& request) const;

    Window m_window;
    QLocalServer* m_server = nullptr;
};

} // namespace lk
