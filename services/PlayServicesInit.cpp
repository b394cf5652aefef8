/*
 * Signs the player in and copies two leaderboard scores back into DataManager. Start, a successful
 * sign-in and the first-launch event each trigger both loads, so a load must be harmless when
 * repeated. LoadScore does the shared work of querying and checking, then hands the value to a
 * small function that applies it.
 */
#include "services/PlayServicesInit.h"

#include <algorithm>
#include <limits>

#include "flow/DataManager.h"
#include "flow/Initialize.h"
#include "platform/core/World.h"
#include "platform/online/Online.h"

namespace stepstone {

void PlayServicesInit::Reflect(ClassBuilder<PlayServicesInit>& c) {
    c.Operation("AuthenticateUser", &PlayServicesInit::AuthenticateUser);
    c.Operation("LoadLevelScore", &PlayServicesInit::LoadLevelScore);
    c.Operation("LoadTimeScore", &PlayServicesInit::LoadTimeScore);
}

void PlayServicesInit::Awake() {
    if (!Claim(Instance, InstanceRule::ClaimOrYieldSurvive)) return;
    ids = GPGSIds::Read(GetWorld());
    if (Initialize* boot = GetWorld().FindObjectOfType<Initialize>())
        boot->firstLaunch.Subscribe(*this, [this] {
            LoadLevelScore();
            LoadTimeScore();
        });
}

void PlayServicesInit::Start() {
    // The loads below do nothing until the player is signed in. If signing in is still under way
    // they return at once, and the completion handler in AuthenticateUser repeats them.
    if (!SignedInGamesService(GetWorld())) AuthenticateUser();
    LoadLevelScore();
    LoadTimeScore();
}

void PlayServicesInit::AuthenticateUser() {
    GamesService* games = GetWorld().online.games.get();
    if (!games) {
        if (DataManager* data = DataManager::Instance.Get()) data->isSignedIn = false;
        return;
    }
    // The answer may come after this component is gone. The sign-in state is recorded in any case,
    // while the loads need the component and are tested for it.
    Ref<PlayServicesInit> self(this);
    games->Authenticate([self](bool success) {
        if (DataManager* data = DataManager::Instance.Get()) data->isSignedIn = success;
        if (success && self) {
            self->LoadLevelScore();
            self->LoadTimeScore();
        }
    });
}

void PlayServicesInit::LoadLevelScore() {
    LoadScore(ids.leaderboard_levels, [](DataManager& data, int64_t score) {
        // A score below 1 leaves the local count alone. A larger one replaces it, even if the
        // local count is higher, and is capped so that the cast to int cannot overflow.
        if (score >= 1)
            data.totalLevels = static_cast<int>(std::min<int64_t>(score, std::numeric_limits<int>::max()));
    });
}

// The board holds milliseconds; play time is only ever raised by the restore.
void PlayServicesInit::LoadTimeScore() {
    LoadScore(ids.leaderboard_time, [](DataManager& data, int64_t score) {
        if (score < 1000) return;
        // Whole-number division drops the rest: 90500 gives 90 seconds. Anything under 1000 would
        // give 0 and has already returned.
        const auto seconds = static_cast<float>(score / 1000);
        if (data.timePlayed < seconds) data.timePlayed = seconds;
    });
}

// Apply is a plain function pointer, so the functions passed in cannot capture anything;
// DataManager is looked up on completion and given to them.
void PlayServicesInit::LoadScore(const std::string& leaderboard, Apply apply) {
    World& world = GetWorld();
    GamesService* games = SignedInGamesService(world);
    if (!games || leaderboard.empty()) return;
    const ScoreQuery query{leaderboard, ScoreStart::PlayerCentered, 1, ScoreCollection::Public,
                           ScoreTimeSpan::AllTime};
    // The client belongs to the world and runs its completions from the world's frame, so both outlive them.
    games->LoadScores(query, [&world, games, apply](const ScoreLoad& load) {
        // No score of the player yet (a first launch) is no failure: there is just nothing to restore.
        if (load.valid && !load.playerScore) return;
        // The query asks for a single row around the player, so the row's owner is compared with
        // the local player before its value is used.
        if (!load.valid || load.playerScore->userId != games->LocalPlayer().id) {
            world.Log("Failed to retrieve specific player's score.");
            return;
        }
        if (DataManager* data = DataManager::Instance.Get()) apply(*data, load.playerScore->value);
    });
}

}  // namespace stepstone
