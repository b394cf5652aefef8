#pragma once
// A short puff of an effect that otherwise streams: the carried pieces and the scale's dust use it.

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace stepstone {

class Behaviour;
class ParticleEffect;

inline constexpr float PuffSeconds = 0.3f;

// Plays `effect` for a moment, as a routine of `owner`; nothing happens without an effect.
void PlayPuff(Behaviour& owner, const Ref<ParticleEffect>& effect);

}  // namespace stepstone
