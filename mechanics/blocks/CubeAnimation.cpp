#include "mechanics/blocks/CubeAnimation.h"

#include "audio/SoundRequest.h"
#include "platform/animation/Animator.h"
#include "platform/core/SceneObject.h"

namespace stepstone {

void CubeAnimation::Reflect(ClassBuilder<CubeAnimation>& c) {
    c.Field("isTriggered", &CubeAnimation::isTriggered);
}

// The animator waits switched off; enabling it starts its press from the beginning.
void CubeAnimation::Awake() {
    thisAnim = Owner().GetComponent<Animator>();
    if (thisAnim) thisAnim->SetEnabled(false);
}

void CubeAnimation::OnTriggerEnter(SceneObject& other) {
    if (isTriggered || other.tag != "Player") return;
    isTriggered = true;
    PlaySound("buttontrigger");
    if (thisAnim) thisAnim->SetEnabled(true);
}

}  // namespace stepstone
