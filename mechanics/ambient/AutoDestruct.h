#pragma once
// Removes its object a set time after it first runs (spent effects, passing props).

#include "platform/core/Reflection.h"

namespace stepstone {

class AutoDestruct final : public Behaviour {
    STEPSTONE_COMPONENT(AutoDestruct)
  public:
    static void Reflect(ClassBuilder<AutoDestruct>& c);

    float timeToDestroy = 0;  // seconds of game time

    void Start() override;
};

}  // namespace stepstone
