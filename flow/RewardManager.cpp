/*
 * Exposes the coin total to reflection and claims the shared instance on waking.
 */
#include "flow/RewardManager.h"

namespace stepstone {

void RewardManager::Reflect(ClassBuilder<RewardManager>& c) {
    c.Field("totalCoins", &RewardManager::totalCoins);
}

void RewardManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYield);
}

}  // namespace stepstone
