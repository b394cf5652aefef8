#pragma once
// The damage bar over the character while a laser burns it.

#include "platform/Reflection.h"
#include "player/IHealth.h"

namespace stepstone {

class PlayerHealth final : public Behaviour, public IHealth {
    STEPSTONE_COMPONENT(PlayerHealth)
public:
    static inline Ref<PlayerHealth> Instance;
    static void Reflect(ClassBuilder<PlayerHealth>& c);

    Ref<SceneObject> healthImage;  // the bar's filled image
    Ref<SceneObject> canvas;       // the bar's object, shown by the laser
    float fill = 1;                // the fill last asked for, 0..1

    void UpdateHealth(float currentValue, float maxValue) override;

    void Awake() override;
};

}  // namespace stepstone
