/*
 * Turns core dumps off while any CoreDumpBlock lives. A count in a function-local static lets only
 * the first block save the settings and only the last restore them.
 */
#include "core/protect/CoreDumps.h"

#include "core/platform/CoreDumpSettings.h"

namespace lk {
namespace {

struct SavedSettings
{
    int holders = 0;
    CoreDumpSettings before;
};

SavedSettings& Saved()
{
    static SavedSettings saved;
    return saved;
}

} // namespace

CoreDumpBlock::CoreDumpBlock()
{
    SavedSettings& saved = Saved();
    if (saved.holders++ > 0) {
        return;
    }
    saved.before = TurnCoreDumpsOff();
}

CoreDumpBlock::~CoreDumpBlock()
{
    SavedSettings& saved = Saved();
    if (--saved.holders > 0) {
        return;
    }
    RestoreCoreDumps(saved.before);
}

bool CoreDumpBlock::Blocked()
{
    return CoreDumpsAreOff();
}

} // namespace lk
