/*
 * Keeps one window per data folder with an open-file-description lock on the claim file, and
 * reaches the running window through its socket. Take holds the lock for as long as the returned
 * claim lives, and IsHeld only tests for it. BringUpWindow keeps connecting and asking until the
 * window answers or the time runs out.
 */
#include "core/browser/WindowInstance.h"

#include "core/browser/WindowSocket.h"
#include "core/platform/RuntimeFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <thread>

namespace lk {
namespace {

using namespace std::chrono_literals;

// The window answers from memory at once unless a dialog holds it.
constexpr std::chrono::milliseconds kAnswerPatience = 2s;
// The wait between tries, and also the shortest wait for one answer.
constexpr std::chrono::milliseconds kRetryPause = 100ms;

// A lock on the whole file, owned by the open file rather than the process:
// only the descriptor that took it lets go of it, when it is closed.
struct flock WholeFile(short type)
{
    // Value-initialising leaves l_start, l_len and l_pid at zero. A length of zero reaches to the
    // end of the file, and OFD locks need l_pid to be zero.
    struct flock lock
    {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

std::optional<WindowClaim> WindowClaim::Take(const std::filesystem::path& dataFolder)
{
    // A failed open below also gives an unlocked claim rather than none.
    if (!PrivateRuntimeFolder()) {
        return WindowClaim(FileDescriptor());
    }
    FileDescriptor file(::open(WindowClaimPath(dataFolder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.valid()) {
        return WindowClaim(FileDescriptor());
    }
    struct flock lock = WholeFile(F_WRLCK);
    // F_OFD_SETLK does not wait: any failure, above all a lock held through another open file,
    // gives no claim.
    if (::fcntl(file.get(), F_OFD_SETLK, &lock) != 0) {
        return std::nullopt;
    }
    return WindowClaim(std::move(file));
}

bool WindowClaim::IsHeld(const std::filesystem::path& dataFolder)
{
    const FileDescriptor file(::open(WindowClaimPath(dataFolder).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!file.valid()) {
        return false;
    }
    struct flock lock = WholeFile(F_WRLCK);
    // GETLK sets l_type to F_UNLCK when no other open file holds a lock that would block this
    // write lock, and a read-only descriptor may ask.
    return ::fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool BringUpWindow(const std::filesystem::path& dataFolder, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (std::optional<WindowConnection> window = WindowConnection::Connect(dataFolder)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Each answer waits for what is left of `patience`, but never less than kRetryPause
            // and never more than kAnswerPatience.
            const std::optional<nlohmann::json> shown =
                window->Ask({{"type", "show-window"}}, std::clamp(left, kRetryPause, kAnswerPatience));
            if (shown) {
                return shown->value("done", false);
            }
        }
        // When there is no time left for another pause the loop ends, so a patience of zero still
        // gives one try.
        if (std::chrono::steady_clock::now() + kRetryPause >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

} // namespace lk
