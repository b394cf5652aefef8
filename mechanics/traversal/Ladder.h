#pragma once
// A ladder: the HUD's climb button carries the character from its start point to the top (or bottom) at
// a steady pace, with a footstep every 0.6 s.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Collider;
class DataManager;
class PlayerController;

class Ladder final : public Behaviour {
    STEPSTONE_COMPONENT(Ladder)
  public:
    static void Reflect(ClassBuilder<Ladder>& c);

    static constexpr float ClimbSpeed = 0.75f;  // units per second
    static constexpr float ArriveDistance = 0.1f;
    static constexpr float StepSeconds = 0.6f;
    static constexpr float ColliderOffSeconds = 1;

    Ref<SceneObject> targets;
    Ref<SceneObject> upStartPosition;
    Ref<SceneObject> downStartPosition;
    Ref<PlayerController> player;
    Ref<Collider> col;
    bool isUsingLadder = false;
    bool isUp = false;
    Ref<DataManager> dataManager;

    void UseLadder();
    void EnableCollider();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;

  private:
    SceneObject* StartPoint() const;
    bool AnyClimb() const;
    void EndClimb();
    Routine Footsteps();

    RoutineId footsteps_;
    bool playerInside_ = false;
    Vec3 corner_;  // where the climb turns from the face to the top edge
    bool cornerPassed_ = false;
    Vec3 facing_;  // from the ladder's foot to its rails, level  // the character stands in this ladder's
                   // volume
};

}  // namespace stepstone
