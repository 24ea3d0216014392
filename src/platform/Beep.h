#pragma once
// The system's warning sound, which tells a technician that the program refused what they
// entered. Programs without a window, and tests, count the beeps instead of sounding them.

#include "platform/Installed.h"

namespace platform {

class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// Sounds nothing and counts: what a program without a window or a test uses.
class CountingBeeper : public Beeper {
public:
    void beep() override { ++count; }
    int count = 0;
};

// The beeper the core uses; a CountingBeeper until a program installs its own.
Beeper& beeper();

using ScopedBeeper = ScopedInstall<Beeper>;

}  // namespace platform
