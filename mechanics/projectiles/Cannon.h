#pragma once
// A cannon: after its random start its firing animation calls Shoot, which sends its one ball off.

#include "mechanics/projectiles/ShooterWarmUp.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class CannonBullet;
class GameManager;
class ParticleEffect;

class Cannon final : public Behaviour {
    STEPSTONE_COMPONENT(Cannon)
  public:
    static void Reflect(ClassBuilder<Cannon>& c);

    static constexpr float MinStartSeconds = 0.5f;
    static constexpr float MaxStartSeconds = 5;

    Ref<ParticleEffect> shootParticle;
    Ref<CannonBullet> bullet;
    Ref<Animator> thisAnim;
    ShooterWarmUp warmUp;
    Ref<GameManager> gameManager;

    void Shoot();

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace stepstone
