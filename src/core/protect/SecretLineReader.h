#pragma once

#include "core/protect/SecretBuffer.h"

#include <cstddef>
#include <optional>

namespace lk {

// One line of the file descriptor `fd` (standard input, a pipe, the terminal),
// without its line end (LF or CR LF), read straight into guarded memory.
//
// The bytes are taken with read(2) one at a time: no buffer of the C library
// or of a stream ever holds them (such a buffer lives as long as the process
// and is never wiped), nothing past the line end is taken from `fd` (the next
// line stays for whoever reads next), and no string grows and leaves its old
// copies behind. Nothing when the input ends before a byte, a read fails, or
// the line is longer than `mostBytes` (a longer line is refused, never cut).
std::optional<SecretBuffer> ReadSecretLine(int fd, std::size_t mostBytes);

} // namespace lk
