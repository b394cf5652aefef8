/*
 * Makes two requests with separate settings, so switching one off leaves the other.
 */
#include "audio/ClickFeedback.h"

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"

namespace stepstone {

void ClickFeedback(const Component& requester) {
    RequestHaptic(requester, HapticKind::MediumImpact);
    PlaySound("click");
}

}  // namespace stepstone
