/*
 * Writes a whole buffer to a descriptor, looping over short writes and retrying interrupted ones;
 * on failure it returns false with errno set.
 */
#include "core/platform/WriteAll.h"

#include <cerrno>
#include <unistd.h>

namespace lk {

bool WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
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
        // A short write of 3 out of 10 bytes drops those 3, and the next pass writes the remaining
        // 7.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    // The bytes are viewed as characters without a copy, so both overloads share one loop.
    return WriteAll(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace lk
