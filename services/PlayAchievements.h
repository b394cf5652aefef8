/*
 * Gives every achievement a parameterless operation, so that callers need to know neither its
 * identifier nor how it is reported. The inline operations choose a field of `ids` and hand it to
 * Unlock or Increment, which hold the sign-in and empty-identifier checks. Awake must have filled
 * `ids` first; until then the reports are dropped silently.
 */
#pragma once
// One operation per achievement the game reports. Each does nothing unless the player is signed in;
// "unlock" reports 100 percent, "increment" adds one step to an incremental achievement.

#include <string>

#include "platform/core/Reflection.h"
#include "platform/online/GamesService.h"
#include "services/GPGSIds.h"

namespace stepstone {

class PlayAchievements final : public Behaviour {
    STEPSTONE_COMPONENT(PlayAchievements)
  public:
    static inline Ref<PlayAchievements> Instance;
    static void Reflect(ClassBuilder<PlayAchievements>& c);

    void UnlockFirstPlay() { Unlock(ids.achievement_first_play); }
    void UnlockChapter1() { Unlock(ids.achievement_the_beginning); }
    void UnlockChapter2() { Unlock(ids.achievement_night_mystery); }
    void UnlockChapter3() { Unlock(ids.achievement_color_quest); }
    void UnlockChapter4() { Unlock(ids.achievement_middle_age); }
    // The chapter increments use the same identifiers as the chapter unlocks above: playing a
    // chapter adds a step, while reaching the next one sets the same achievement to 100 percent.
    void IncrementChapter1() { Increment(ids.achievement_the_beginning); }
    void IncrementChapter2() { Increment(ids.achievement_night_mystery); }
    void IncrementChapter3() { Increment(ids.achievement_color_quest); }
    void IncrementChapter4() { Increment(ids.achievement_middle_age); }
    void Time5Minutes() { Unlock(ids.achievement_5_minutes); }
    void Time30Minutes() { Unlock(ids.achievement_30_minutes); }
    void Time1Hour() { Unlock(ids.achievement_1_hour); }
    void Time5Hour() { Unlock(ids.achievement_5_hours); }
    void FindBeanie() { Unlock(ids.achievement_beanie_hat); }
    void FindCowboyHat() { Unlock(ids.achievement_cowboy_hat); }
    void FindCrown() { Unlock(ids.achievement_crown); }
    void Collect5Keys() { Unlock(ids.achievement_5_keys); }
    void Collect25Keys() { Unlock(ids.achievement_25_keys); }
    void Collect50Keys() { Unlock(ids.achievement_50_keys); }
    void Collect100Keys() { Unlock(ids.achievement_100_keys); }
    void Complete5Levels() { Unlock(ids.achievement_5_levels); }
    void Complete20Levels() { Unlock(ids.achievement_20_levels); }
    void CompleteAllJoureysOneTime() { Unlock(ids.achievement_all_journeys); }
    void FinishGame() { Unlock(ids.achievement_finish_game); }
    void SecretLevel1() { Unlock(ids.achievement_secret_level_the_beginning); }
    void SecretLevel2() { Unlock(ids.achievement_secret_level_night_mystery); }
    void SecretLevel3() { Unlock(ids.achievement_secret_level_color_quest); }
    void SecretLevel4() { Unlock(ids.achievement_secret_level_middle_age); }
    void HitBycannon() { Unlock(ids.achievement_cannon); }
    void IncrementTeleport() { Increment(ids.achievement_teleport); }
    // Completes the achievement that IncrementTeleport advances step by step. It counts nothing
    // itself, so the caller decides when the total has been reached.
    void Teleport30Times() { Unlock(ids.achievement_teleport); }
    void ShowAchievements();

    void Awake() override;

  private:
    // New operations should go through this or Increment, since neither the sign-in nor an empty
    // identifier is checked in the operations themselves.
    void Unlock(const std::string& id);
    void Increment(const std::string& id);

    // Strings start empty and are filled in Awake only for the instance that wins the claim.
    GPGSIds ids;
    GamesService::Done ignored = [](bool) {};  // reports are fire-and-forget
};

}  // namespace stepstone
