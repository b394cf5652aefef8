/*
 * Turns game progress into achievement reports. Awake claims the instance, reads the identifiers
 * and subscribes to four DataManager events, whose handlers choose an operation by chapter, level
 * count or play time. The operations end in Unlock or Increment, which look up the signed-in games
 * service at that moment. Operations without a subscription here, such as those for hats and keys,
 * run when something calls them. Nothing records what was already reported, so the same
 * achievement can be sent again.
 */
#include "services/PlayAchievements.h"

#include "flow/DataManager.h"
#include "platform/core/World.h"
#include "services/PlayServicesInit.h"

namespace stepstone {

// Pairs each operation with the text name it can be looked up by. The text is separate from the
// method name, so renaming a method does not change it.
void PlayAchievements::Reflect(ClassBuilder<PlayAchievements>& c) {
    c.Operation("UnlockFirstPlay", &PlayAchievements::UnlockFirstPlay);
    c.Operation("UnlockChapter1", &PlayAchievements::UnlockChapter1);
    c.Operation("UnlockChapter2", &PlayAchievements::UnlockChapter2);
    c.Operation("UnlockChapter3", &PlayAchievements::UnlockChapter3);
    c.Operation("UnlockChapter4", &PlayAchievements::UnlockChapter4);
    c.Operation("IncrementChapter1", &PlayAchievements::IncrementChapter1);
    c.Operation("IncrementChapter2", &PlayAchievements::IncrementChapter2);
    c.Operation("IncrementChapter3", &PlayAchievements::IncrementChapter3);
    c.Operation("IncrementChapter4", &PlayAchievements::IncrementChapter4);
    c.Operation("Time5Minutes", &PlayAchievements::Time5Minutes);
    c.Operation("Time30Minutes", &PlayAchievements::Time30Minutes);
    c.Operation("Time1Hour", &PlayAchievements::Time1Hour);
    c.Operation("Time5Hour", &PlayAchievements::Time5Hour);
    c.Operation("FindBeanie", &PlayAchievements::FindBeanie);
    c.Operation("FindCowboyHat", &PlayAchievements::FindCowboyHat);
    c.Operation("FindCrown", &PlayAchievements::FindCrown);
    c.Operation("Collect5Keys", &PlayAchievements::Collect5Keys);
    c.Operation("Collect25Keys", &PlayAchievements::Collect25Keys);
    c.Operation("Collect50Keys", &PlayAchievements::Collect50Keys);
    c.Operation("Collect100Keys", &PlayAchievements::Collect100Keys);
    c.Operation("Complete5Levels", &PlayAchievements::Complete5Levels);
    c.Operation("Complete20Levels", &PlayAchievements::Complete20Levels);
    c.Operation("CompleteAllJoureysOneTime", &PlayAchievements::CompleteAllJoureysOneTime);
    c.Operation("FinishGame", &PlayAchievements::FinishGame);
    c.Operation("SecretLevel1", &PlayAchievements::SecretLevel1);
    c.Operation("SecretLevel2", &PlayAchievements::SecretLevel2);
    c.Operation("SecretLevel3", &PlayAchievements::SecretLevel3);
    c.Operation("SecretLevel4", &PlayAchievements::SecretLevel4);
    c.Operation("HitBycannon", &PlayAchievements::HitBycannon);
    c.Operation("IncrementTeleport", &PlayAchievements::IncrementTeleport);
    c.Operation("Teleport30Times", &PlayAchievements::Teleport30Times);
    c.Operation("ShowAchievements", &PlayAchievements::ShowAchievements);
}

void PlayAchievements::Awake() {
    if (!Claim(Instance, InstanceRule::ClaimOrYield)) return;
    ids = GPGSIds::Read(GetWorld());
    DataManager* data = DataManager::Instance.Get();
    // The identifiers are read before this exit, so operations called directly still work without
    // a DataManager; only the event-driven ones are lost.
    if (!data) return;
    data->chapterReached.Subscribe(*this, [this](int chapter) {
        using Step = void (PlayAchievements::*)();
        static constexpr Step unlock[] = {
            &PlayAchievements::UnlockChapter1, &PlayAchievements::UnlockChapter2,
            &PlayAchievements::UnlockChapter3, &PlayAchievements::UnlockChapter4};
        // Reaching a chapter unlocks the achievement of the one before it, hence the offset of 2:
        // chapter 2 uses index 0, UnlockChapter1, and chapter 5 uses index 3, UnlockChapter4.
        // Chapter 1 has none before it and is ignored.
        if (chapter >= 2 && chapter <= 5) {
            const Step step = unlock[chapter - 2];
            (this->*step)();
        }
    });
    data->chapterPlayed.Subscribe(*this, [this](int chapter) {
        using Step = void (PlayAchievements::*)();
        static constexpr Step increment[] = {
            &PlayAchievements::IncrementChapter1, &PlayAchievements::IncrementChapter2,
            &PlayAchievements::IncrementChapter3, &PlayAchievements::IncrementChapter4};
        // Here the chapter counts for itself, so the offset is 1: chapter 2 uses index 1,
        // IncrementChapter2. The range test keeps the index inside the four entries.
        if (chapter >= 1 && chapter <= 4) {
            const Step step = increment[chapter - 1];
            (this->*step)();
        }
    });
    data->sessionLevelCompleted.Subscribe(*this, [this](int levels) {
        // These compare for equality, so a report goes out only on the event that carries exactly
        // that count: 5 sends one, 6 sends none.
        if (levels == 5) Complete5Levels();
        if (levels == 20) Complete20Levels();
        if (levels == 50) CompleteAllJoureysOneTime();
    });
    // 10 minutes, 30 minutes, 1 hour and 2.5 hours.
    data->playTimeReported.Subscribe(*this, [this](float seconds, int64_t) {
        // The limits are cumulative and not exclusive: 2000 seconds reports the first two, and so
        // does every later event until 3600 adds the third.
        if (seconds >= 600) Time5Minutes();
        if (seconds >= 1800) Time30Minutes();
        if (seconds >= 3600) Time1Hour();
        if (seconds >= 9000) Time5Hour();
    });
}

// An empty identifier is skipped, which covers both an unconfigured achievement and a call made
// before Awake has filled `ids`.
void PlayAchievements::Unlock(const std::string& id) {
    if (GamesService* games = SignedInGamesService(GetWorld()); games && !id.empty())
        games->ReportProgress(id, 100.0, ignored);
}

void PlayAchievements::Increment(const std::string& id) {
    if (GamesService* games = SignedInGamesService(GetWorld()); games && !id.empty())
        games->IncrementAchievement(id, 1, ignored);
}

// Needs no identifier, so it depends on the sign-in alone.
void PlayAchievements::ShowAchievements() {
    if (GamesService* games = SignedInGamesService(GetWorld())) games->ShowScreen(GamesScreen::Achievements);
}

}  // namespace stepstone
