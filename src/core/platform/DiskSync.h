#pragma once

namespace lk {

// Waits until what was written to the open file `fd` is on the disk, so that a
// rename that follows never makes a name point at bytes a crash could lose.
// False when the system says it could not (errno says why).
bool SyncToDisk(int fd);

} // namespace lk
