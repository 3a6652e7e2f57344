#pragma once

#include <cstdint>

namespace lk {

enum class ByteRead
{
    Byte,
    End,
    Failed,
};

// Reads one byte of the file descriptor `fd` into `byte`, straight from the
// descriptor with no buffer in between (nothing past it is taken from `fd`),
// trying again when a signal interrupts the read. End at the end of the input;
// Failed when the read fails (errno says why).
ByteRead ReadOneByte(int fd, std::uint8_t& byte);

} // namespace lk
