#pragma once
// The desktop's warning sound through Qt.

#include "platform/Beep.h"

namespace platform {

class QtBeeper : public Beeper {
public:
    void beep() override;
};

}  // namespace platform
