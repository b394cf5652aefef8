#pragma once
// A crystal at the end of a level. Touched once by the character, it either finishes the level or plays
// its own closing animation (whatever the level's other pieces make of that).

#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;

class FinishGame final : public Behaviour {
    STEPSTONE_COMPONENT(FinishGame)
  public:
    static void Reflect(ClassBuilder<FinishGame>& c);

    Ref<Animator> finishObject;  // the crystal's animator, with the bool "FINISHGAME"
    bool shouldFinish = false;
    bool isTriggered = false;

    void AnimateCrystal();

    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone
