/*
 * Loads the achievement and leaderboard identifiers from a configuration section into a plain
 * struct. Reflect binds each key to a string member, and Read fills a fresh struct through that
 * binding and returns it by value, so the caller owns its own copy.
 */
#include "services/GPGSIds.h"

#include "platform/online/ServicesConfig.h"

namespace stepstone {

// Each key repeats its member's name as text. A new identifier needs both the member in the header
// and a line here, since a member left out is not bound to any key and would stay empty.
void GPGSIds::Reflect(ClassBuilder<GPGSIds>& c) {
    c.Field("leaderboard_levels", &GPGSIds::leaderboard_levels);
    c.Field("leaderboard_time", &GPGSIds::leaderboard_time);
    c.Field("leaderboard_items_found", &GPGSIds::leaderboard_items_found);
    c.Field("achievement_first_play", &GPGSIds::achievement_first_play);
    c.Field("achievement_the_beginning", &GPGSIds::achievement_the_beginning);
    c.Field("achievement_night_mystery", &GPGSIds::achievement_night_mystery);
    c.Field("achievement_color_quest", &GPGSIds::achievement_color_quest);
    c.Field("achievement_middle_age", &GPGSIds::achievement_middle_age);
    c.Field("achievement_5_minutes", &GPGSIds::achievement_5_minutes);
    c.Field("achievement_30_minutes", &GPGSIds::achievement_30_minutes);
    c.Field("achievement_1_hour", &GPGSIds::achievement_1_hour);
    c.Field("achievement_5_hours", &GPGSIds::achievement_5_hours);
    c.Field("achievement_beanie_hat", &GPGSIds::achievement_beanie_hat);
    c.Field("achievement_cowboy_hat", &GPGSIds::achievement_cowboy_hat);
    c.Field("achievement_crown", &GPGSIds::achievement_crown);
    c.Field("achievement_5_keys", &GPGSIds::achievement_5_keys);
    c.Field("achievement_25_keys", &GPGSIds::achievement_25_keys);
    c.Field("achievement_50_keys", &GPGSIds::achievement_50_keys);
    c.Field("achievement_100_keys", &GPGSIds::achievement_100_keys);
    c.Field("achievement_5_levels", &GPGSIds::achievement_5_levels);
    c.Field("achievement_20_levels", &GPGSIds::achievement_20_levels);
    c.Field("achievement_all_journeys", &GPGSIds::achievement_all_journeys);
    c.Field("achievement_finish_game", &GPGSIds::achievement_finish_game);
    c.Field("achievement_secret_level_the_beginning", &GPGSIds::achievement_secret_level_the_beginning);
    c.Field("achievement_secret_level_night_mystery", &GPGSIds::achievement_secret_level_night_mystery);
    c.Field("achievement_secret_level_color_quest", &GPGSIds::achievement_secret_level_color_quest);
    c.Field("achievement_secret_level_middle_age", &GPGSIds::achievement_secret_level_middle_age);
    c.Field("achievement_cannon", &GPGSIds::achievement_cannon);
    // PlayAchievements uses this one identifier both for adding a step and for unlocking outright.
    c.Field("achievement_teleport", &GPGSIds::achievement_teleport);
}

GPGSIds GPGSIds::Read(World& world) {
    // The strings start out empty, which callers treat as nothing to report, so an identifier that
    // is never filled in switches off its own reports only.
    GPGSIds ids;
    ReadSection(world, "GPGSIds", ids);
    return ids;
}

}  // namespace stepstone
