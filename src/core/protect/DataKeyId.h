#pragma once

#include <array>
#include <cstdint>

namespace lk {

// What tells one data key of a store from the next: random, kept beside the
// wrapped key in the key file, and new whenever the data key is. A process
// compares it with the key file before every write, so that it never encrypts
// under a key the store no longer holds.
using DataKeyId = std::array<std::uint8_t, 16>;

} // namespace lk
