#pragma once
// A world whose online clients are test doubles (recorded HTTP, a device with a switchable network) or
// the shipped local ones over a temporary data folder.

#include <memory>
#include <string>

#include "platform/online/Online.h"
#include "platform/online/headless/HeadlessDevice.h"
#include "platform/online/headless/RecordingHttp.h"
#include "platform/online/sqlite/LocalGamesService.h"
#include "tests/RuntimeFixture.h"

namespace stepstone::test {

class OnlineTest : public RuntimeTest {
  protected:
    OnlineTest() {
        auto recording = std::make_unique<RecordingHttp>();
        http = recording.get();
        world.online.http = std::move(recording);
        auto headless = std::make_unique<HeadlessDevice>();
        device = headless.get();
        world.online.device = std::move(headless);
        world.online.config.file = "services.json";
    }

    // The shipped local games service, with one simple and one three-step achievement and two boards.
    LocalGamesService& UseLocalGamesService() {
        GamesCatalog catalog{{{"ach_first", "First", "", 1}, {"ach_teleport", "Traveller", "", 3}},
                             {{"lbd_levels", "Levels", false}, {"lbd_time", "Time", true}}};
        auto service =
            std::make_unique<LocalGamesService>(FreshFolder("games") / "games.sqlite", catalog, "Ada");
        LocalGamesService& ref = *service;
        world.online.games = std::move(service);
        world.online.config.gamesServiceIds = {{"achievement_first_play", "ach_first"},
                                               {"achievement_teleport", "ach_teleport"},
                                               {"leaderboard_levels", "lbd_levels"},
                                               {"leaderboard_time", "lbd_time"}};
        return ref;
    }

    template <class T>
    T* Add(const std::string& name) {
        return world.CreateObject(name)->AddComponent<T>();
    }

    RecordingHttp* http = nullptr;
    HeadlessDevice* device = nullptr;
};

}  // namespace stepstone::test
