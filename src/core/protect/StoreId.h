#pragma once

#include <array>
#include <cstdint>

namespace lk {

// What tells one protected store from every other: kept in its key file, the
// same for as long as the store stays protected, and bound into every account
// file it encrypts so that a file from another store is refused.
using StoreId = std::array<std::uint8_t, 16>;

} // namespace lk
