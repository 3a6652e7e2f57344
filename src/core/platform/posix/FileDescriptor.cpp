/*
 * Marks the object closed before closing, so a second Close returns true.
 */
#include "core/platform/FileDescriptor.h"

#include <unistd.h>

namespace lk {

bool FileDescriptor::Close()
{
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
}

} // namespace lk
