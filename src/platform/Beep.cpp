/*
 * Returns the installed beeper, or a function-local CountingBeeper when none is installed.
 */
#include "platform/Beep.h"

namespace platform {

namespace {
Beeper& silentBeeper() {
    static CountingBeeper beeper;
    return beeper;
}
}  // namespace

Beeper& beeper() { return Installed<Beeper>::orFallback(silentBeeper); }

}  // namespace platform
