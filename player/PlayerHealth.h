#pragma once
// The damage bar over the character while a laser burns it.

#include "platform/core/Reflection.h"
#include "player/IHealth.h"

namespace stepstone {

class Image;

class PlayerHealth final : public Behaviour, public IHealth {
    STEPSTONE_COMPONENT(PlayerHealth)
  public:
    static inline Ref<PlayerHealth> Instance;
    static void Reflect(ClassBuilder<PlayerHealth>& c);

    Ref<Image> healthImage;   // the bar's filled image
    Ref<SceneObject> canvas;  // the bar's object, shown by the laser

    void UpdateHealth(float currentValue, float maxValue) override;

    void Awake() override;
    // Keeps the shown bar on the screen spot of this object, above the character's head.
    void LateUpdate() override;
    // Puts a shown bar (an object with a UIRect) on the screen spot of a point of the world.
    static void PinBar(SceneObject& bar, Vec3 worldPoint);
};

}  // namespace stepstone
