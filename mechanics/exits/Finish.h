#pragma once
// The level's exit. It comes down from high above, huge at first and shrinking to its own size, and
// can be entered 3 s after it has landed; the character walking in finishes the level, and the exit
// pops, turns and rises away at its own size while the next scene fades in.

#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;

class Finish final : public Behaviour {
    STEPSTONE_COMPONENT(Finish)
  public:
    static void Reflect(ClassBuilder<Finish>& c);

    static constexpr float StartScale = 30;
    static constexpr float DescentScale = 15;  // the exit starts down once it has shrunk to this size
    static constexpr float PopSeconds = 0.3f;  // on entry it swells briefly by this share, in scale
    static constexpr float PopGrowth = 0.25f;
    static constexpr float RiseSpeed = 1.5f;  // then lifts away, units per second
    static constexpr float Height = 20;       // how far above its place it starts and ends
    static constexpr float EnterDelay = 3;    // seconds from landing to being open

    bool isFinished = false;
    Ref<Collider> col;
    Vec3 currentPos;
    Vec3 finishingPos;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(SceneObject& other) override;

  private:
    Routine Arrive();
    Routine Depart();
    void SetColliderEnabled(bool enabled);
};

}  // namespace stepstone
