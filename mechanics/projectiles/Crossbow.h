#pragma once
// A crossbow: after its random start its firing animation calls Shoot, which looses a new arrow from the
// shoot point; the arrow resting on the bow shows again a second later.

#include "mechanics/projectiles/ShooterWarmUp.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class CrossbowArrow;
class GameManager;
class ParticleEffect;

class Crossbow final : public Behaviour {
    STEPSTONE_COMPONENT(Crossbow)
  public:
    static void Reflect(ClassBuilder<Crossbow>& c);

    static constexpr float MinStartSeconds = 0.5f;
    static constexpr float MaxStartSeconds = 7;
    static constexpr float ReloadSeconds = 1;

    Ref<ParticleEffect> shootParticle;
    Ref<SceneObject> bulletObject;  // the arrow resting on the bow
    Ref<CrossbowArrow> bullet;      // the arrow of the shot under way
    TemplateRef bulletPrefab;
    Ref<SceneObject> shootPoint;
    Ref<Animator> thisAnim;
    ShooterWarmUp warmUp;
    Ref<GameManager> gameManager;

    void Shoot();
    void EnableBullet();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace stepstone
