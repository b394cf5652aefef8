#pragma once
// The games service's identifiers for every achievement and leaderboard the game reports. The values are
// build configuration (the "GPGSIds" section of the services file); an empty one is simply not reported.

#include <string>

#include "platform/core/Reflection.h"

namespace stepstone {

class World;

struct GPGSIds {
    std::string leaderboard_levels, leaderboard_time, leaderboard_items_found;
    std::string achievement_first_play, achievement_the_beginning, achievement_night_mystery,
        achievement_color_quest, achievement_middle_age;
    std::string achievement_5_minutes, achievement_30_minutes, achievement_1_hour, achievement_5_hours;
    std::string achievement_beanie_hat, achievement_cowboy_hat, achievement_crown;
    std::string achievement_5_keys, achievement_25_keys, achievement_50_keys, achievement_100_keys;
    std::string achievement_5_levels, achievement_20_levels, achievement_all_journeys,
        achievement_finish_game;
    std::string achievement_secret_level_the_beginning, achievement_secret_level_night_mystery,
        achievement_secret_level_color_quest, achievement_secret_level_middle_age;
    std::string achievement_cannon, achievement_teleport;

    static void Reflect(ClassBuilder<GPGSIds>& c);
    // The world's identifiers; a bad section is logged as a data error.
    static GPGSIds Read(World& world);
};

}  // namespace stepstone
