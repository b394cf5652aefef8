#pragma once
// A chain: its grab trigger hooks the hanging character to a hook that travels to the chain's end; its
// release trigger lets the character drop there.

#include "platform/core/Reflection.h"

namespace stepstone {

class Chain final : public Behaviour {
    STEPSTONE_COMPONENT(Chain)
  public:
    static void Reflect(ClassBuilder<Chain>& c);

    static constexpr float InPlaceDistance = 0.1f;
    static constexpr float ReturnRate = 2;

    Ref<SceneObject> playerTarget;
    Ref<SceneObject> endTarget;
    Ref<SceneObject> chainTarget;
    bool isHooked = false;
    Ref<SceneObject> playerObject;
    Vec3 startingPos;
    Vec3 currentParentPos;
    Ref<SceneObject> thisTransform;

    void TriggerChain(SceneObject* other);
    void DisableHooked();

    void Awake() override;
    void Start() override;
    bool HasTrigger(bool grab) const;  // a child ChainTrigger that grabs (isStart) or releases
    void Update() override;

  private:
    void Carry(float dt);
};

}  // namespace stepstone
