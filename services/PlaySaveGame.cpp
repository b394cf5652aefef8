/*
 * Forwards two saved-game requests to the games service while the player is signed in, with
 * completion handlers that do nothing.
 */
#include "services/PlaySaveGame.h"

#include "platform/core/World.h"
#include "platform/online/Online.h"
#include "services/PlayServicesInit.h"

namespace stepstone {

void PlaySaveGame::Reflect(ClassBuilder<PlaySaveGame>& c) {
    c.Operation("ShowSelectUI", &PlaySaveGame::ShowSelectUI);
    c.Operation("OpenSavedGame", &PlaySaveGame::OpenSavedGame);
}

void PlaySaveGame::ShowSelectUI() {
    if (GamesService* games = SignedInGamesService(GetWorld()))
        games->ShowSelectSavedGame({"Select saved game", 5, false, true}, [](bool) {});
}

void PlaySaveGame::OpenSavedGame(const std::string& filename) {
    // Accepts a cached or a network copy, and lets the service settle conflicting copies in favour
    // of the longest play time.
    if (GamesService* games = SignedInGamesService(GetWorld()))
        games->OpenSavedGame(filename, SavedGameSource::ReadCacheOrNetwork,
                             SavedGameConflict::UseLongestPlaytime, [](bool) {});
}

}  // namespace stepstone
