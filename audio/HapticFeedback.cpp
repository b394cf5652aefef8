#include "audio/HapticFeedback.h"

#include "flow/DataManager.h"
#include "platform/core/World.h"

namespace stepstone {

// Without a progress model the setting reads as its default (on), like the sound switches.
void RequestHaptic(const Component& requester, HapticKind kind) {
    if (DataManager::Instance && !DataManager::Instance->vibration) return;
    if (Haptics* haptics = requester.GetWorld().haptics.get()) haptics->Play(kind);
}

}  // namespace stepstone
