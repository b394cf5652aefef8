/*
 * Reaches the haptics through the requester's world, and skips the sound when no audio manager
 * exists.
 */
#include "audio/ClickFeedback.h"

#include "audio/AudioManager.h"
#include "audio/HapticFeedback.h"

namespace stepstone {

void ClickFeedback(const Component& requester) {
    RequestHaptic(requester, HapticKind::MediumImpact);
    if (AudioManager::Instance) AudioManager::Instance->Play("click");
}

}  // namespace stepstone
