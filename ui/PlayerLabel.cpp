/*
 * PlayerLabel takes an empty name from SignedInName to mean signed out, so a signed-in player with
 * an empty display name is labelled by number too.
 */
#include "ui/PlayerLabel.h"

#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

std::string SignedInName(World& world) {
    const GamesService* games = world.online.games.get();
    return games && games->IsAuthenticated() ? games->LocalPlayer().displayName : std::string();
}

std::string PlayerLabel(World& world) {
    std::string name = SignedInName(world);
    return name.empty() ? std::to_string(world.prefs.GetInt("ID")) : name;
}

}  // namespace stepstone
