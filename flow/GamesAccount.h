#pragma once
// Who is signed in to the games service: the progress model names the player by it in its reports, and
// the online services only report while someone is.

#include <string>

namespace stepstone {

class GamesService;
class World;

// The games-service client when the player is signed in; null otherwise (or when there is none).
GamesService* SignedInGamesService(World& world);
// The signed-in player's name on the games service; empty while signed out.
std::string SignedInUserName(World& world);

}  // namespace stepstone
