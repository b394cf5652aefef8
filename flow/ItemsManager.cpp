/*
 * Claims the shared Instance in Awake, then has SaveSystem load the items data in Start; without a
 * SaveSystem nothing is loaded.
 */
#include "flow/ItemsManager.h"

#include "flow/SaveSystem.h"

namespace stepstone {

void ItemsManager::Reflect(ClassBuilder<ItemsManager>& c) {
    c.Field("totalItemsFound", &ItemsManager::totalItemsFound);
}

void ItemsManager::Awake() {
    Claim(Instance, InstanceRule::ClaimOrYield);
}

void ItemsManager::Start() {
    if (SaveSystem::Instance) SaveSystem::Instance->LoadItemsData();
}

}  // namespace stepstone
