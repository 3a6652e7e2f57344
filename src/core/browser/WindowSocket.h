#pragma once

#include "core/platform/FileDescriptor.h"

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace lk {

// The running window's local socket, by which the browser's host reaches the
// accounts of an unlocked protected store without the master password. One
// socket per data folder, in this user's runtime folder; both ends speak the
// browser's framing and hang up on a peer of another user.

// Where the window of the store in `dataFolder` listens.
std::filesystem::path WindowSocketPath(const std::filesystem::path& dataFolder);

// The file beside the socket whose lock the store's one window holds.
std::filesystem::path WindowClaimPath(const std::filesystem::path& dataFolder);

// Whether the peer of a connected local socket runs as this process's user.
bool PeerIsThisUser(int socket);

// A connection to the window.
class WindowConnection
{
public:
    // Nothing when no window of this user listens for the store.
    static std::optional<WindowConnection> Connect(const std::filesystem::path& dataFolder);

    // The window's answer to `request`, or nothing when the window did not
    // answer within `patience` (busy with a dialog, or gone).
    std::optional<nlohmann::json> Ask(const nlohmann::json& request, std::chrono::milliseconds patience);

private:
    explicit WindowConnection(FileDescriptor socket) : socket_(std::move(socket)) {}

    FileDescriptor socket_;
};

} // namespace lk
