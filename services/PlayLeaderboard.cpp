/*
 * Sends level, play-time and item totals to their leaderboards. Awake reads the identifiers and
 * subscribes to DataManager for the first two; the item total is sent only when ItemsLeaderboard
 * is called. All three pass through Report, which drops a score while signed out or when its board
 * has no identifier.
 */
#include "services/PlayLeaderboard.h"

#include "flow/DataManager.h"
#include "flow/ItemsManager.h"
#include "platform/core/World.h"
#include "services/PlayServicesInit.h"

namespace stepstone {

void PlayLeaderboard::Reflect(ClassBuilder<PlayLeaderboard>& c) {
    c.Operation("LevelLeaderboard", &PlayLeaderboard::LevelLeaderboard);
    c.Operation("ItemsLeaderboard", &PlayLeaderboard::ItemsLeaderboard);
    c.Operation("ShowLeaderboard", &PlayLeaderboard::ShowLeaderboard);
}

void PlayLeaderboard::Awake() {
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    ids = GPGSIds::Read(GetWorld());
    DataManager* data = DataManager::Instance.Get();
    if (!data) return;
    // The handler keeps a Ref and tests it before reading, and takes the total at the time of the
    // event, not at subscription.
    data->levelSaved.Subscribe(*this, [this, data = Ref<DataManager>(data)] {
        if (data) LevelLeaderboard(data->totalLevels);
    });
    // The event carries the same moment in two units; the board takes the milliseconds, so the
    // float seconds are left unused.
    data->playTimeReported.Subscribe(*this,
                                     [this](float, int64_t milliseconds) { TimeLeaderboard(milliseconds); });
}

void PlayLeaderboard::LevelLeaderboard(int level) {
    Report(level, ids.leaderboard_levels);
}

void PlayLeaderboard::TimeLeaderboard(int64_t time) {
    Report(time, ids.leaderboard_time);
}

void PlayLeaderboard::ItemsLeaderboard() {
    if (ItemsManager* items = ItemsManager::Instance.Get())
        Report(items->totalItemsFound, ids.leaderboard_items_found);
}

void PlayLeaderboard::ShowLeaderboard() {
    if (GamesService* games = SignedInGamesService(GetWorld())) games->ShowScreen(GamesScreen::Leaderboards);
}

void PlayLeaderboard::Report(int64_t score, const std::string& leaderboard) {
    if (GamesService* games = SignedInGamesService(GetWorld()); games && !leaderboard.empty())
        games->ReportScore(score, leaderboard, ignored);
}

}  // namespace stepstone
