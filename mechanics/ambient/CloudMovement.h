#pragma once
// A cloud that drifts to random points inside a box, shrinks away there, and regrows somewhere else.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;

class CloudMovement final : public Behaviour {
    STEPSTONE_COMPONENT(CloudMovement)
  public:
    static void Reflect(ClassBuilder<CloudMovement>& c);

    static constexpr float RegrownScale = 1;
    static constexpr float VanishedScale = -0.1f;

    float movementSpeed = 0;
    bool hasShrinked = false;  // regrowing after a jump
    Ref<Collider> movementCollider;
    Vec3 target;
    Ref<SceneObject> thisTransform;

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    Vec3 RandomPoint() const;
    void Regrow(float step);
    void Drift(float step);
};

}  // namespace stepstone
