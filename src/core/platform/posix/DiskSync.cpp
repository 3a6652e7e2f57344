/*
 * fsync returns once the file's data has reached the storage device.
 */
#include "core/platform/DiskSync.h"

#include <unistd.h>

namespace lk {

bool SyncToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

} // namespace lk
