/*
 * Plays a streaming effect for PuffSeconds in a routine run by the owner.
 */
#include "mechanics/common/ParticlePuff.h"

#include "platform/core/Component.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

Routine Puff(Ref<ParticleEffect> effect) {
    if (effect) effect->Play();
    co_await WaitSeconds{PuffSeconds};
    // Tested again because the effect may have gone during the wait.
    if (effect) effect->Stop();
}

}  // namespace

void PlayPuff(Behaviour& owner, const Ref<ParticleEffect>& effect) {
    if (effect) owner.StartRoutine(Puff(effect));
}

}  // namespace stepstone
