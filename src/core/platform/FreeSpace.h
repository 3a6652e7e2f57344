#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace lk {

// The bytes that the file system holding `path` still gives to a program
// without special rights (the blocks kept for the administrator not counted),
// or nothing when the file system cannot be asked.
std::optional<std::uint64_t> FreeBytes(const std::filesystem::path& path);

} // namespace lk
