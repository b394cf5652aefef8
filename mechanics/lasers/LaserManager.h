#pragma once
// A laser emitter: a beam along its forward direction, bounced off mirrors, redrawn every frame. A beam
// that rests on the character for 5 s kills it; one that rests on an explosive or a receiver for 3 s sets
// it off. Both fill a progress bar meanwhile.

#include <vector>

#include "platform/core/Reflection.h"
#include "platform/physics/Physics.h"

namespace stepstone {

class GameManager;
class LaserTarget;
class LineRenderer;
class ParticleEffect;
class PlayerController;
class PlayerHealth;

class LaserManager final : public Behaviour {
    STEPSTONE_COMPONENT(LaserManager)
  public:
    static void Reflect(ClassBuilder<LaserManager>& c);

    static constexpr float BombSeconds = 3;
    static constexpr float PlayerSeconds = 5;
    static constexpr float MirrorBackOff = 0.01f;  // the point before a mirror, so the corner stays sharp
    static constexpr const char* LossCause = "a laser beam";

    LayerMask mirrorLayer;
    int laserDistance = 0;
    int maxBounce = 0;
    Ref<LineRenderer> mLineRenderer;
    Vec3 laserDirection;
    Vec3 lastLaserPosition;
    int vertexCounter = 0;
    Ref<ParticleEffect> hitEffect;
    float hitTimer = 0;
    Ref<Component> bomb;  // a component that is a LaserTarget
    bool isBomb = false;
    bool isPlayer = false;
    bool isGameChecked = false;
    bool isPlayingAudio = false;
    Ref<GameManager> gameManager;
    Ref<PlayerHealth> playerHealth;
    Ref<PlayerController> playerController;

    void Start() override;
    void Update() override;

  private:
    void RedrawLaser();
    void MissedEverything();
    void HitTarget(SceneObject& hit);
    void HitOther();
    void AddPoint(Vec3 point);
    void CountDownBomb();
    void CountDownPlayer();
    void KillPlayer();
    void ShowPlayerBar(bool shown);
    LaserTarget* Bomb() const;
    void Sound(bool play);
    void StopHitEffect();

    std::vector<Vec3> points_;  // the line being traced; kept between frames so tracing allocates nothing
};

}  // namespace stepstone
