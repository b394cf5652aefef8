#pragma once
// One link of a level's tutorial chain: waits for its event (the camera starts or stops being handled,
// the character or a marked object enters this object's trigger volume, or a mechanism says so), then
// runs its `nextTutorial` actions, which typically hide this prompt and show and enable the next link.

#include "platform/core/Reflection.h"

namespace stepstone {

class TutorialManager final : public Behaviour {
    STEPSTONE_COMPONENT(TutorialManager)
  public:
    static void Reflect(ClassBuilder<TutorialManager>& c);

    bool isOnTrigger = true;
    bool isOnGamePlaying = false;   // waiting for the player to start handling the camera
    bool isCameraRotation = false;  // waiting for the player to finish handling the camera
    ActionList nextTutorial;

    void InvokeEvenetNOW();

    void Update() override;
    void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace stepstone
