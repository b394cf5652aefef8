// What the progress model reports: progress forms, the levels and time leaderboards, analytics, and the
// chapter, session and play-time achievements, through the local games service.

#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "services/GoogleFormProgress.h"
#include "services/PlayAchievements.h"
#include "services/PlayLeaderboard.h"
#include "services/PlayServicesInit.h"
#include "tests/OnlineFixture.h"

namespace stepstone::test {
namespace {

// Drives the progress model directly and reads the outcome from the far ends: scores and unlocked
// achievements from a real local games service, form posts from the recorded HTTP. Start must run
// before a test sets progress, and a frame must pass after each report before its effect is
// checked.
class ProgressReportsTest : public OnlineTest {
  protected:
    ProgressReportsTest() {
        world.time.timeScale = 0;  // play time stays where the test puts it
        GamesCatalog catalog;
        // The order matters: Unlocked lists ids in catalogue order and not in the order they were
        // earned, which is why c1 stands before l5 in the expectations though l5 comes first in
        // play.
        for (const char* id : {"a5m", "a30m", "a1h", "a5h", "c1", "c2", "c3", "c4", "l5", "l20", "l50"})
            catalog.achievements.push_back({id, id, "", 1});
        catalog.leaderboards = {{"levels", "Levels", false}, {"time", "Time", true}};
        auto service =
            std::make_unique<LocalGamesService>(FreshFolder("games") / "games.sqlite", catalog, "Ada");
        games = service.get();
        world.online.games = std::move(service);
        // Reporters look identifiers up by these long keys; the short ids on the right are the
        // ones the catalogue above knows.
        world.online.config.gamesServiceIds = {
            {"achievement_5_minutes", "a5m"},    {"achievement_30_minutes", "a30m"},
            {"achievement_1_hour", "a1h"},       {"achievement_5_hours", "a5h"},
            {"achievement_the_beginning", "c1"}, {"achievement_night_mystery", "c2"},
            {"achievement_color_quest", "c3"},   {"achievement_middle_age", "c4"},
            {"achievement_5_levels", "l5"},      {"achievement_20_levels", "l20"},
            {"achievement_all_journeys", "l50"}, {"leaderboard_levels", "levels"},
            {"leaderboard_time", "time"}};
        // Only the first chapter's form and the common one have endpoints, so a level finished in
        // chapter 1 makes exactly two posts.
        world.online.config.forms = {{"progress1Form", "https://forms.example.com/p1"},
                                     {"progress1Entry", "entry.1494826594"},
                                     {"progressAll", "https://forms.example.com/all"},
                                     {"progressAllEntry", "entry.647397296"}};
        // Stands in for the player's name in the report when nobody is signed in.
        world.prefs.SetInt("ID", 31337);
    }
    // The boot scene's managers, the progress model first, then one frame to sign in.
    DataManager& Start(bool withReporters = true) {
        DataManager* data = Add<DataManager>("Data");
        // Leaving the reporters out also leaves out PlayServicesInit, so in that case the player
        // is never signed in.
        if (withReporters) {
            Add<GoogleFormProgress>("Forms");
            SceneObject* services = world.CreateObject("PlayServices");
            services->AddComponent<PlayServicesInit>();
            services->AddComponent<PlayAchievements>();
            services->AddComponent<PlayLeaderboard>();
        }
        // Sign-in and the start-up restore of the empty boards are over after these frames, so
        // neither can interfere with values a test sets later.
        Frames(3);
        return *data;
    }
    std::vector<std::string> Unlocked() {
        games->Pump();
        std::vector<std::string> ids;
        for (const auto& row : games->Achievements())
            if (row.unlocked) ids.push_back(row.id);
        return ids;
    }
    // The callback writes to a local, so the service is pumped before returning, while that local
    // still exists. A board without a score gives nullopt, which is different from a score of 0.
    std::optional<int64_t> Score(const std::string& board) {
        std::optional<int64_t> value;
        games->LoadScores({board}, [&](const ScoreLoad& l) {
            if (l.playerScore) value = l.playerScore->value;
        });
        games->Pump();
        return value;
    }

    LocalGamesService* games = nullptr;
};

using Ids = std::vector<std::string>;

TEST_F(ProgressReportsTest, PlayTimeScoreAndThresholds) {
    // The rows build on each other, since an unlocked achievement stays unlocked; they must stay
    // in rising order. Time is cut to whole seconds before it becomes milliseconds: 599.9 s
    // reports 599000, not 599900, and just misses the first threshold at 600.
    struct Case {
        float seconds;
        int64_t milliseconds;
        Ids unlocked;
    } cases[] = {{599.9f, 599000, {}},
                 {600, 600000, {"a5m"}},
                 {3599, 3599000, {"a5m", "a30m"}},
                 {9000, 9000000, {"a5m", "a30m", "a1h", "a5h"}}};
    DataManager& data = Start();
    ASSERT_TRUE(data.isSignedIn);
    for (const Case& c : cases) {
        data.timePlayed = c.seconds;
        data.UpdatePlayServices();
        Frames(1);
        EXPECT_EQ(Score("time"), c.milliseconds) << c.seconds;
        EXPECT_EQ(Unlocked(), c.unlocked) << c.seconds;
    }
}

TEST_F(ProgressReportsTest, AnInfinitePlayTimeReportsZero) {
    DataManager& data = Start();
    // Converting an infinite float to an integer is undefined in C++, so the model has to catch it
    // first. The expected 0 is a score really reported, because an untouched board would give
    // nullopt.
    data.timePlayed = std::numeric_limits<float>::infinity();
    data.UpdatePlayServices();
    Frames(1);
    EXPECT_EQ(Score("time"), 0);
}

TEST_F(ProgressReportsTest, ChapterAchievementFollowsTheChapterReached) {
    DataManager& data = Start();
    // Reaching a chapter unlocks the achievement of the one before it: 2 gives c1, 4 gives c3.
    // Chapter 3 is left out of the table, and c2 stays locked to the end, which shows that skipped
    // chapters are not made up for.
    const std::pair<int, Ids> cases[] = {{1, {}}, {2, {"c1"}}, {4, {"c1", "c3"}}, {5, {"c1", "c3", "c4"}}};
    for (const auto& [chapter, unlocked] : cases) {
        data.chapterCount = chapter;
        data.UnlockChaptersPlayServices();
        Frames(1);
        EXPECT_EQ(Unlocked(), unlocked) << "chapter " << chapter;
    }
}

TEST_F(ProgressReportsTest, FinishingLevelsReportsProgressScoresAndSessions) {
    DataManager& data = Start();
    data.totalLevels = 10;
    data.SaveLevelData();  // chapter 1, level 1
    Frames(1);
    // Ten levels were already counted, and this save adds one: 10 + 1 = 11.
    EXPECT_EQ(Score("levels"), 11);
    EXPECT_EQ(data.subject, "Ada 1 / 1") << "a signed-in player is named by the games service";
    ASSERT_EQ(http->sent.size(), 2u);
    // The subject reads name, level, chapter. The chapter form gets all of it, while the common
    // form below gets only the numbers.
    EXPECT_EQ(http->sent[0].request.body, "entry.1494826594=Ada%201%20%2F%201");
    EXPECT_EQ(http->sent[1].request.body, "entry.647397296=1%20%2F%201");

    // Starts at 2 because the save above was the first of the session, so i is the number of
    // levels finished in a row.
    for (int i = 2; i <= 20; ++i) {
        data.SaveLevelData();
        Frames(1);
        if (i == 4) {
            EXPECT_EQ(Unlocked(), Ids{}) << "four levels in a row";
        } else if (i == 5) {
            EXPECT_EQ(Unlocked(), Ids{"l5"});
        } else if (i == 10) {
            EXPECT_EQ(Unlocked(), (Ids{"c1", "l5"})) << "the tenth level finished chapter 1";
        }
    }
    EXPECT_EQ(data.continuesLevels, 20);
    // Twenty levels close two chapters of ten, adding c2, and reach the second session mark, l20.
    // The ten levels set by hand count on the board but not here, so l50 stays locked.
    EXPECT_EQ(Unlocked(), (Ids{"c1", "c2", "l5", "l20"}));

    // From here the two counters part: the board goes on to 10 + 20 + 1 = 31, while the session
    // count stays at 20.
    data.isPlayingAgain = true;
    data.SaveLevelData();
    Frames(1);
    EXPECT_EQ(data.continuesLevels, 20) << "a replay is no session level";
    EXPECT_EQ(Score("levels"), 31) << "but it counts on the levels board";
}

TEST_F(ProgressReportsTest, WithoutReportersNothingIsCountedOrSent) {
    DataManager& data = Start(false);
    // Six saves would pass the five-level mark if anything were counting. The subject is still put
    // together, with level 6 of chapter 1, but no component is there to send it.
    for (int i = 0; i < 6; ++i) data.SaveLevelData();
    EXPECT_EQ(data.continuesLevels, 0);
    EXPECT_EQ(data.subject, "31337 6 / 1") << "signed out, the player is named by the id";
    EXPECT_TRUE(http->sent.empty());
}

}  // namespace
}  // namespace stepstone::test
