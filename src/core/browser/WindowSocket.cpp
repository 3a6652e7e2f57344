/*
 * Names the window's socket and claim file by a tag of the data folder, connects to the socket and
 * asks one framed JSON question at a time. Connect refuses a listener that runs as another user.
 * Ask sets both socket timeouts from its patience, writes the request and reads one reply of at
 * most kMaxAnswerBytes, taking it only when it is a JSON object.
 */
#include "core/browser/WindowSocket.h"

#include "core/browser/BrowserAnswers.h"
#include "core/browser/NativeMessage.h"
#include "core/platform/RuntimeFolder.h"

#include <array>
#include <cstring>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>

namespace lk {
namespace {

// Eight bytes of a hash of the folder's path name the socket: short
// enough for a socket address, and one store's window is never asked about
// another's.
std::string FolderTag(const std::filesystem::path& dataFolder)
{
    std::error_code error;
    // The path is made canonical first, so different spellings of one folder give one tag; errors
    // are reported through `error` and not thrown.
    const std::string path = std::filesystem::weakly_canonical(dataFolder, error).string();
    std::array<unsigned char, 8> hash{};
    // An unkeyed crypto_generichash cut to 8 bytes, which gives 16 hex digits.
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const unsigned char*>(path.data()), path.size(),
                       nullptr, 0);
    // sodium_bin2hex needs room for a closing NUL, which the returned string leaves out.
    std::array<char, hash.size() * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), hash.data(), hash.size());
    return std::string(hex.data(), hash.size() * 2);
}

} // namespace

std::filesystem::path WindowSocketPath(const std::filesystem::path& dataFolder)
{
    return RuntimeFolder() / ("window-" + FolderTag(dataFolder) + ".sock");
}

std::filesystem::path WindowClaimPath(const std::filesystem::path& dataFolder)
{
    return RuntimeFolder() / ("window-" + FolderTag(dataFolder) + ".lock");
}

bool PeerIsThisUser(int socket)
{
    struct ucred peer
    {};
    socklen_t size = sizeof peer;
    // The result must be a full ucred, and the peer's user must be this process's effective user.
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

std::optional<WindowConnection> WindowConnection::Connect(const std::filesystem::path& dataFolder)
{
    const std::string path = WindowSocketPath(dataFolder).string();
    sockaddr_un address{};
    // sun_path must hold the path and its NUL, so a path exactly as long as sun_path is refused.
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // connect fails when no window listens, which is the usual no-window case.
    if (!socket.valid() || ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !PeerIsThisUser(socket.get())) {
        return std::nullopt;
    }
    return WindowConnection(std::move(socket));
}

std::optional<nlohmann::json> WindowConnection::Ask(const nlohmann::json& request, std::chrono::milliseconds patience)
{
    timeval timeout{};
    // 2500 ms gives 2 s and 500000 µs; the send timeout also bounds the wait on a window that
    // stops reading.
    timeout.tv_sec = static_cast<time_t>(patience.count() / 1000);
    timeout.tv_usec = static_cast<suseconds_t>((patience.count() % 1000) * 1000);
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(socket_.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    if (!WriteNativeMessage(socket_.get(), AnswerText(request))) {
        return std::nullopt;
    }
    IncomingMessage reply = ReadNativeMessage(socket_.get(), kMaxAnswerBytes);
    // The reply's text goes into SecretText before the outcome is looked at, whatever that outcome
    // is.
    const SecretText text(std::move(reply.text));
    if (reply.outcome != MessageRead::Message) {
        return std::nullopt;
    }
    // Parsing without exceptions yields a discarded value for bad JSON, which is not an object and
    // so gives nothing.
    nlohmann::json answer = nlohmann::json::parse(text.view(), nullptr, false);
    if (!answer.is_object()) {
        return std::nullopt;
    }
    return answer;
}

} // namespace lk
