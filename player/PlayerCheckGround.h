#pragma once
// Three small overlap tests at the character's feet: standing on ground, on a bridge, against a wall.

#include <array>

#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

namespace stepstone {

class Collider;

class PlayerCheckGround final : public Behaviour {
    STEPSTONE_COMPONENT(PlayerCheckGround)
  public:
    static inline Ref<PlayerCheckGround> Instance;
    static void Reflect(ClassBuilder<PlayerCheckGround>& c);

    static constexpr float CheckRadius = 0.2f;

    Ref<SceneObject> thisTransform;
    LayerMask groundLayer, bridgeLayer, wallLayer;
    // Result buffers, allocated once: the tests run every frame.
    std::array<Collider*, 3> bridgeCheck{}, groundCheck{}, wallCheck{};
    int numCollidersBridge = 0, numCollidersGround = 0, numCollidersWall = 0;

    bool IsGrounded();
    bool IsOnBridge();
    bool IsOnWall();

    void Awake() override;

  private:
    bool Check(LayerMask mask, std::array<Collider*, 3>& buffer, int& count);
};

}  // namespace stepstone
