#pragma once

namespace lk {

// Marks the upper halves of the processor's 256-bit vector registers unused,
// where the processor has them. The toolkit's string hashing (Qt 6.4, on a
// processor with VAES) returns with them in use; until they are cleared, each
// SSE instruction of the code that runs next waits on them, which made the
// account index's reading three times slower in the window than in the
// command-line tool. Called after toolkit work and before the core's long
// loops (a refresh).
void ClearUpperVectorRegisters();

} // namespace lk
