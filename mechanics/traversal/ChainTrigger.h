#pragma once
// One end of a chain: the grab trigger hooks the character on, the release trigger lets it go. Each acts
// once per level load.

#include "platform/core/Reflection.h"

namespace stepstone {

class Chain;
class Collider;

class ChainTrigger final : public Behaviour {
    STEPSTONE_COMPONENT(ChainTrigger)
  public:
    static void Reflect(ClassBuilder<ChainTrigger>& c);

    Ref<Chain> parentChain;
    Ref<Collider> col;
    bool isStart = false;

    void Awake() override;
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone
