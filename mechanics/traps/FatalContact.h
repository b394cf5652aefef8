#pragma once
// What every trap does to the character it catches: the character stops walking, the level is lost to
// the trap, a haptic, and the trap's own timed call "GameOver" reloads the level 3 s later. Hammers and
// swipers also knock the body away.

#include <string>

#include "platform/haptics/Haptics.h"

namespace stepstone {

class Behaviour;
struct Collision;

inline constexpr float GameOverSeconds = 3;

void FatalContact(Behaviour& trap, const std::string& cause, HapticKind haptic);
// Pushes the character's body by `factor` times the contact's impulse.
void KnockBack(const Collision& collision, float factor);
// The body of every trap's "GameOver" call.
void ReloadLevel();

}  // namespace stepstone
