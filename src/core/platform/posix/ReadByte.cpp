/*
 * Reads a single byte from a descriptor, retrying reads cut short by a signal, and tells a byte,
 * the end of input and a failure apart.
 */
#include "core/platform/ReadByte.h"

#include <cerrno>
#include <unistd.h>

namespace lk {

ByteRead ReadOneByte(int fd, std::uint8_t& byte)
{
    for (;;) {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got == 1) {
            return ByteRead::Byte;
        }
        if (got == 0) {
            return ByteRead::End;
        }
        if (errno != EINTR) {
            return ByteRead::Failed;
        }
    }
}

} // namespace lk
