/*
 * Gives the sound and haptic requests empty bodies, so callers can already use them.
 */
#include "ui/ClickSound.h"

namespace stepstone {

void ClickFeedback(World&) {}

void MediumHaptic(World&) {}

void PlayUISound(World&, std::string_view) {}

void CheckMusic(World&) {}

}  // namespace stepstone
