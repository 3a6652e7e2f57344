/*
 * Asks glibc's malloc to keep up to 256 MiB of freed memory for reuse.
 */
#include "core/platform/MemoryTuning.h"

#include <malloc.h>

namespace lk {

void KeepFreedMemoryForReuse()
{
    constexpr int kKeptBytes = 256 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeptBytes);
}

} // namespace lk
