#pragma once
// A bridge: its colliders are trigger volumes while the level builds up, so nothing flying in bumps into
// them, and turn solid on the first frame of play.

#include <vector>

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;

class Bridge final : public Behaviour {
    STEPSTONE_COMPONENT(Bridge)
  public:
    static void Reflect(ClassBuilder<Bridge>& c);

    std::vector<Ref<Collider>> childCollider;
    bool isChecked = false;

    void Start() override;
    void Update() override;
};

}  // namespace stepstone
