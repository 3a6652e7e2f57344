#pragma once

#include "core/platform/FileDescriptor.h"

namespace lk {

// The controlling terminal of the process, open for reading and writing
// whatever standard input and output are redirected to; not valid when the
// process has none.
FileDescriptor OpenControllingTerminal();

} // namespace lk
