/*
 * Calls write until the whole view has gone out, retrying after EINTR and moving past whatever
 * each short write took; the byte overload reuses this through a char view.
 */
#include "core/platform/WriteAll.h"

#include <cerrno>

#ifndef _WIN32
#include <unistd.h>
#else
#include <io.h>
#endif

namespace lk {

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
#ifndef _WIN32
        const ssize_t written = ::write(fd, text.data(), text.size());
#else
        const int written = ::_write(fd, text.data(), static_cast<unsigned>(text.size()));
#endif
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return false;
        }
        if (written == 0) {
            // No progress and no error: waiting longer would loop for ever.
            errno = EIO;
            return false;
        }
        // After a short write the view starts at the first unwritten byte, and the next pass sends
        // the rest.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    return WriteAll(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace lk
