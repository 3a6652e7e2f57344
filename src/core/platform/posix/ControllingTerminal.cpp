/*
 * Opens the controlling terminal, whatever the standard streams point at.
 */
#include "core/platform/ControllingTerminal.h"

#include <fcntl.h>

namespace lk {

FileDescriptor OpenControllingTerminal()
{
    return FileDescriptor(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
}

} // namespace lk
