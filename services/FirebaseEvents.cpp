/*
 * Passes each completed level from DataManager to analytics, from the one instance that wins the
 * claim.
 */
#include "services/FirebaseEvents.h"

#include <string>

#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void FirebaseEvents::Reflect(ClassBuilder<FirebaseEvents>&) {}

void FirebaseEvents::Awake() {
    if (!Claim(Instance, InstanceRule::ClaimOrYieldSurvive)) return;
    // The lookup happens once, so a DataManager that appears after this Awake is not listened to.
    if (DataManager* data = DataManager::Instance.Get())
        data->levelCompleted.Subscribe(*this, [this](int chapter, int level) { LevelEvent(chapter, level); });
}

void FirebaseEvents::LevelEvent(int journey, int level) {
    Analytics* analytics = GetWorld().online.analytics.get();
    if (!analytics) return;
    // Chapter 2, level 7 gives the event "journey2" with "level" = 7.
    const AnalyticsParameter parameters[] = {{"level", static_cast<int64_t>(level)}};
    analytics->LogEvent("journey" + std::to_string(journey), parameters);
}

}  // namespace stepstone
