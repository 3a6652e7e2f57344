#pragma once

#include "core/browser/MatchRateLimit.h"
#include "core/document/LoginSaveAnswers.h"

#include <QObject>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

class QLocalServer;
class QLocalSocket;

namespace lk {

class AccountList;
class DesktopPort;
class StoreKey;

// The window's side of the browser: the browser's host, which never asks for
// the master password, reaches the accounts of the unlocked store through this
// local socket. Only this user's processes are answered (the socket lies in a
// folder only the user may enter, and each peer's user id is checked), only
// the requests of the browser's protocol, and only with what a request asks:
// a password only for a page its account's URL admits, and for a protected
// store only once the user allowed it (FillConsent); a login from the browser
// is saved only once the user said yes to what it will write. While the window is
// locked, every request gets "locked". The sites a "match" may name are
// limited in number per minute, for all connections together: a script opens
// a connection per request as easily as the host does.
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
        // The key of the unlocked protected store, or null.
        std::function<const StoreKey*()> storeKey = [] { return nullptr; };
        // Where the user is asked before a fill, and told of it; none fills
        // a protected store's accounts never.
        DesktopPort* desktop = nullptr;
        // Saves a login the browser sent ("save-login", "update-password")
        // once `confirm` said yes, and shows it in the window; none saves never.
        std::function<nlohmann::json(const nlohmann::json& request, const LoginSaveConfirm& confirm)> saveLogin =
            nullptr;
    };

    BrowserBridge(const std::filesystem::path& dataFolder, Window window, QObject* parent = nullptr);
    ~BrowserBridge() override;

    // Whether the bridge listens (false when the runtime folder cannot be had,
    // or another window of the same store serves already).
    bool IsListening() const;

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    // The answer's text, and whether the connection is to be closed after it.
    struct Reply
    {
        QByteArray text;
        bool hangUp = false;
    };
    Reply Answer(const QByteArray& request);
    nlohmann::json AnswerUnlocked(const nlohmann::json& request);
    nlohmann::json AnswerLoginSave(const nlohmann::json& request);
    std::function<bool(std::string_view stem)> PasswordReadable(const nlohmann::json& request) const;

    std::filesystem::path m_dataFolder;
    Window m_window;
    QLocalServer* m_server = nullptr;
    MatchRateLimit m_matches;
    // Whether a question about a fill is open: one at a time.
    bool m_asking = false;
};

} // namespace lk
