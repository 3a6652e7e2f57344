#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace lk {

// Writes every byte to the file descriptor, going on after an interrupted or
// short write, straight to the descriptor with no buffer in between. False when
// a write fails (errno says why, EIO when it wrote nothing).
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);
bool WriteAll(int fd, std::string_view text);

} // namespace lk
