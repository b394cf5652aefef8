#pragma once
// A bomb: bumping into it blows it up under the character; a beam resting on it fills its bar and sets it
// off after a while.

#include "mechanics/lasers/LaserTarget.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Image;
class ParticleEffect;

class Bomb final : public Behaviour, public LaserTarget {
    STEPSTONE_COMPONENT(Bomb)
  public:
    static void Reflect(ClassBuilder<Bomb>& c);

    static constexpr const char* LossCause = "a bomb";
    static constexpr float KnockBackFactor = 10;
    static constexpr float BarHeight = 0.8f;  // where the bar floats above the bomb

    Ref<Image> healthImage;
    Ref<SceneObject> canvas;
    Ref<ParticleEffect> explodeEffect;
    Ref<SceneObject> bombLight;

    SceneObject* HealthCanvas() const override { return canvas.Get(); }
    void Explode() override;
    void UpdateHealth(float currentValue, float maxValue) override;

    void Awake() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace stepstone
