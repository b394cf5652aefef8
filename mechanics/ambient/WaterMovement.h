#pragma once
// Water that bobs up and down in a triangle wave once play has begun.

#include "platform/core/Reflection.h"

namespace stepstone {

class GameManager;

class WaterMovement final : public Behaviour {
    STEPSTONE_COMPONENT(WaterMovement)
  public:
    static void Reflect(ClassBuilder<WaterMovement>& c);

    float speed = 1;
    float distance = 1;  // how far above its resting height the water rises
    float startPosition = 0;
    Ref<GameManager> gameManager;
    Ref<SceneObject> thisTransform;

    void Awake() override;
    void Update() override;
};

}  // namespace stepstone
