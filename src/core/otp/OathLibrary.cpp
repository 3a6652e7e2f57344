#include "core/otp/OathLibrary.h"

#include <liboath/oath.h>

namespace lk {

bool EnsureOathLibrary()
{
    // A function-local static runs the set-up exactly once, even when two
    // threads ask first at the same time.
    static const bool ready = oath_init() == OATH_OK;
    return ready;
}

} // namespace lk
