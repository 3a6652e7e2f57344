/*
 * Zeroes memory in a way the compiler may not drop as a dead store; a null or empty range does
 * nothing.
 */
#include "core/platform/WipeMemory.h"

#include <string.h> // explicit_bzero

namespace lk {

void WipeMemory(void* memory, std::size_t size) noexcept
{
    if (memory == nullptr || size == 0) {
        return;
    }
    ::explicit_bzero(memory, size);
}

} // namespace lk
