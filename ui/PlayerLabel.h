#pragma once
// How the menus' reports name the player: by the games-service name while signed in, else by the
// anonymous id of the preference "ID".

#include <string>

namespace stepstone {

class World;

// The signed-in games-service user name; empty while signed out.
std::string SignedInName(World& world);
// The signed-in name, or the player id in decimal.
std::string PlayerLabel(World& world);

}  // namespace stepstone
