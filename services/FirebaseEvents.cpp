#include "services/FirebaseEvents.h"

#include <string>

#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void FirebaseEvents::Reflect(ClassBuilder<FirebaseEvents>&) {}

void FirebaseEvents::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYieldSurvive);
}

void FirebaseEvents::LevelEvent(int journey, int level) {
    Analytics* analytics = GetWorld().online.analytics.get();
    if (!analytics) return;
    const AnalyticsParameter parameters[] = {{"level", static_cast<int64_t>(level)}};
    analytics->LogEvent("journey" + std::to_string(journey), parameters);
}

}  // namespace stepstone
