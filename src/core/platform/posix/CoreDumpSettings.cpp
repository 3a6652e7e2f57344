/*
 * Stops the process from leaving core dumps: TurnCoreDumpsOff returns what it changed so that
 * RestoreCoreDumps can put it back, and CoreDumpsAreOff checks both settings.
 */
#include "core/platform/CoreDumpSettings.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace lk {

CoreDumpSettings TurnCoreDumpsOff()
{
    CoreDumpSettings saved;
    saved.dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    rlimit core{};
    saved.limitsKnown = ::getrlimit(RLIMIT_CORE, &core) == 0;
    saved.softLimit = core.rlim_cur;
    saved.hardLimit = core.rlim_max;
    rlimit none = core;
    none.rlim_cur = 0;
    // Only the soft limit drops, so RestoreCoreDumps may raise it again; when the limits were
    // unreadable, the zeroed struct sets both to zero.
    if (!saved.limitsKnown) {
        none.rlim_max = 0;
    }
    ::setrlimit(RLIMIT_CORE, &none);
    return saved;
}

void RestoreCoreDumps(const CoreDumpSettings& saved)
{
    if (saved.limitsKnown) {
        const rlimit core{static_cast<rlim_t>(saved.softLimit), static_cast<rlim_t>(saved.hardLimit)};
        ::setrlimit(RLIMIT_CORE, &core);
    }
    // A failed read saved -1 and a non-dumpable process saved 0; neither is set back.
    if (saved.dumpable > 0) {
        ::prctl(PR_SET_DUMPABLE, saved.dumpable, 0, 0, 0);
    }
}

bool CoreDumpsAreOff()
{
    rlimit core{};
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 && ::getrlimit(RLIMIT_CORE, &core) == 0 && core.rlim_cur == 0;
}

} // namespace lk
