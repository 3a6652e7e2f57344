#include "core/platform/FolderChangeNotices.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <sys/inotify.h>
#include <unistd.h>

namespace lk {
namespace {

// Every change of an entry of the folder and of the content or times of any of
// its files (the IN_MODIFY, IN_CLOSE_WRITE and IN_ATTRIB of a file come with
// the folder's watch); the folder itself gone or moved away.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                        IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderChangeNotices::FolderChangeNotices() : m_notices(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

void FolderChangeNotices::Watch(const std::filesystem::path& folder)
{
    if (!IsOpen()) {
        return;
    }
    const int watch = ::inotify_add_watch(m_notices.get(), folder.c_str(), kFolderEvents);
    if (m_watch >= 0 && watch != m_watch) {
        ::inotify_rm_watch(m_notices.get(), m_watch);
    }
    m_watch = watch;
}

bool FolderChangeNotices::TakeAll()
{
    std::array<char, 4096> notices{};
    bool any = false;
    for (;;) {
        const ssize_t read = ::read(m_notices.get(), notices.data(), notices.size());
        if (read > 0) {
            any = true;
        } else if (read < 0 && errno == EINTR) {
            continue;
        } else {
            return any;
        }
    }
}

} // namespace lk
