#pragma once
// The level's locked door. The level manager unlocks it when the last key is collected; how it then
// flies away is the door's own business.

#include "platform/Reflection.h"

namespace stepstone {

class Door final : public Behaviour {
    STEPSTONE_COMPONENT(Door)
public:
    static void Reflect(ClassBuilder<Door>& c);

    bool isUnlocked = false;
};

}  // namespace stepstone
