#pragma once

#include <cstddef>

namespace lk {

// Overwrites `size` bytes at `memory` with zeros in a way the compiler may not
// leave out, although nothing reads them afterwards: memory that held an
// account's fields (passwords among them) is wiped before it goes back to the
// allocator, where any later allocation could see it.
void WipeMemory(void* memory, std::size_t size) noexcept;

// Wipes a buffer's whole storage, not only what it holds now: a buffer that
// goes from file to file held more before.
template <class Buffer> void WipeWhole(Buffer& buffer)
{
    buffer.resize(buffer.capacity());
    WipeMemory(buffer.data(), buffer.size() * sizeof(buffer[0]));
}

} // namespace lk
