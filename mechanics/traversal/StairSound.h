#pragma once
// Called by the stairs' own animation: a sound for each step, and the walkable area built again once the
// stairs stand in place.

#include "platform/core/Reflection.h"

namespace stepstone {

class StairSound final : public Behaviour {
    STEPSTONE_COMPONENT(StairSound)
  public:
    static void Reflect(ClassBuilder<StairSound>& c);

    void PlaySound();
    void StairUpdateNavMesh();
};

}  // namespace stepstone
