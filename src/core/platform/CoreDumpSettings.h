#pragma once

#include <cstdint>

namespace lk {

// What decides whether the process dumps core and may be read by other
// processes of the same user, as it was before core dumps were turned off.
struct CoreDumpSettings
{
    // The process's dumpable flag; not positive when it could not be read.
    int dumpable = 1;
    // The core size limits, when they could be read.
    bool limitsKnown = false;
    std::uint64_t softLimit = 0;
    std::uint64_t hardLimit = 0;
};

// Turns core dumps off for the process (its dumpable flag, and the soft limit
// of a core's size: only that one goes down, so that it can be raised again)
// and gives the settings as they were.
CoreDumpSettings TurnCoreDumpsOff();
// Puts back the settings that TurnCoreDumpsOff gave.
void RestoreCoreDumps(const CoreDumpSettings& saved);
// Whether the process dumps no core right now (both its dumpable flag and its
// core size limit say so).
bool CoreDumpsAreOff();

} // namespace lk
