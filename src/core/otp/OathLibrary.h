#pragma once

namespace lk {

// Readies liboath once for the whole process; false when it cannot be used.
bool EnsureOathLibrary();

} // namespace lk
