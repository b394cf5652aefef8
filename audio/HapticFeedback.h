#pragma once
// The game's one way to ask for a haptic: nothing is requested while the vibration setting is off.
//     RequestHaptic(*this, HapticKind::SoftImpact);

#include "platform/haptics/Haptics.h"

namespace stepstone {

class Component;

// `requester` is the asking behaviour (the haptics layer may time its pattern on it).
void RequestHaptic(const Component& requester, HapticKind kind);

}  // namespace stepstone
