/*
 * Asks the online device to open the configured store address, returning false when either is
 * missing.
 */
#include "ui/StorePage.h"

#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

bool OpenStorePage(World& world) {
    const Online& online = world.online;
    return online.device && !online.config.storePage.empty() &&
           online.device->OpenUrl(online.config.storePage);
}

}  // namespace stepstone
