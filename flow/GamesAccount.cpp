/*
 * Asks the world's games client afresh on each call and stores nothing, so a sign-out shows at the
 * next call; the name lookup goes through the same test as the client lookup.
 */
#include "flow/GamesAccount.h"

#include "platform/core/World.h"
#include "platform/online/GamesService.h"
#include "platform/online/Online.h"

namespace stepstone {

GamesService* SignedInGamesService(World& world) {
    // The pointer is borrowed: world.online keeps the client, and callers must not delete it.
    GamesService* games = world.online.games.get();
    return games && games->IsAuthenticated() ? games : nullptr;
}

std::string SignedInUserName(World& world) {
    GamesService* games = SignedInGamesService(world);
    return games ? games->LocalPlayer().displayName : std::string();
}

}  // namespace stepstone
