#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "services/PlayAchievements.h"
#include "services/PlayLeaderboard.h"
#include "services/PlaySaveGame.h"
#include "services/PlayServicesInit.h"
#include "tests/OnlineFixture.h"

namespace stepstone {
namespace {

class GamesServicesTest : public test::OnlineTest {
  protected:
    GamesServicesTest() : games(UseLocalGamesService()) {
        world.time.timeScale = 0;  // play time stays where the test puts it
        data = Add<DataManager>("Data");
        SceneObject* services = world.CreateObject("PlayServices");
        init = services->AddComponent<PlayServicesInit>();
        achievements = services->AddComponent<PlayAchievements>();
        leaderboard = services->AddComponent<PlayLeaderboard>();
    }
    bool Unlocked(const std::string& id) {
        for (const auto& row : games.Achievements())
            if (row.id == id) return row.unlocked;
        return false;
    }
    std::optional<int64_t> Score(const std::string& board) {
        std::optional<int64_t> value;
        games.LoadScores({board}, [&](const ScoreLoad& l) {
            if (l.playerScore) value = l.playerScore->value;
        });
        games.Pump();
        return value;
    }

    LocalGamesService& games;
    DataManager* data = nullptr;
    PlayServicesInit* init = nullptr;
    PlayAchievements* achievements = nullptr;
    PlayLeaderboard* leaderboard = nullptr;
};

TEST_F(GamesServicesTest, StartSignsInAndReportsGoThroughOnceSignedIn) {
    achievements->UnlockFirstPlay();  // before sign-in: dropped
    Frames(2);
    ASSERT_TRUE(games.IsAuthenticated());
    EXPECT_TRUE(data->isSignedIn);
    EXPECT_FALSE(Unlocked("ach_first"));

    achievements->UnlockFirstPlay();
    achievements->IncrementTeleport();
    leaderboard->LevelLeaderboard(13);
    leaderboard->TimeLeaderboard(125400);
    achievements->FindCrown();  // no identifier configured: nothing is reported
    Frames(1);
    EXPECT_TRUE(Unlocked("ach_first"));
    EXPECT_EQ(games.Achievements().at(1).currentSteps, 1);
    EXPECT_EQ(Score("lbd_levels"), 13);
    EXPECT_EQ(Score("lbd_time"), 125400);

    achievements->Teleport30Times();
    Frames(1);
    EXPECT_TRUE(Unlocked("ach_teleport"));
}

TEST_F(GamesServicesTest, SignInFailureLeavesThePlayerSignedOut) {
    world.online.games =
        std::make_unique<LocalGamesService>(test::FreshFolder("unusable"), GamesCatalog{}, "Ada");
    Frames(2);
    EXPECT_FALSE(data->isSignedIn);
    achievements->ShowAchievements();  // signed out: no effect, no crash
    leaderboard->ShowLeaderboard();
    world.online.games.reset();
    achievements->UnlockFirstPlay();
    init->AuthenticateUser();
    EXPECT_FALSE(data->isSignedIn);
}

// What the score restore makes of the level and time boards.
TEST_F(GamesServicesTest, ScoreRestoreFollowsTheBoardRules) {
    const struct {
        int64_t levelScore, timeScore;
        int localLevels;
        float localTime;
        int expectLevels;
        float expectTime;
    } cases[] = {
        {7, 0, 12, 0, 7, 0},          // a lower level board value replaces the local one
        {0, 999, 12, 5, 12, 5},       // 0 levels and under a second of play: nothing changes
        {3, 125400, 1, 100, 3, 125},  // time is raised to whole seconds
        {3, 125400, 1, 200, 3, 200},  // but never lowered
    };
    Frames(2);
    ASSERT_TRUE(games.IsAuthenticated());
    for (const auto& c : cases) {
        // Fresh boards per case: a new database for the same catalogue.
        world.online.games.reset();
        world.online.games = std::make_unique<LocalGamesService>(
            test::FreshFolder("restore") / "g.sqlite",
            GamesCatalog{{}, {{"lbd_levels", "Levels", false}, {"lbd_time", "Time", true}}}, "Ada");
        GamesService& fresh = *world.online.games;
        fresh.Authenticate(nullptr);
        fresh.Pump();
        fresh.ReportScore(c.levelScore, "lbd_levels", nullptr);
        fresh.ReportScore(c.timeScore, "lbd_time", nullptr);
        data->totalLevels = c.localLevels;
        data->timePlayed = c.localTime;
        init->LoadLevelScore();
        init->LoadTimeScore();
        Frames(1);
        EXPECT_EQ(data->totalLevels, c.expectLevels) << c.levelScore;
        EXPECT_FLOAT_EQ(data->timePlayed, c.expectTime) << c.timeScore;
    }
}

// A first launch has no score on the boards yet: nothing to restore, and nothing to complain about.
TEST_F(GamesServicesTest, AnEmptyBoardIsNoErrorAndChangesNothing) {
    Frames(3);  // sign-in, then the start-up restore of both (empty) boards
    data->totalLevels = 4;
    init->LoadLevelScore();
    Frames(1);
    EXPECT_EQ(data->totalLevels, 4);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Failed to retrieve specific player's score."), 0);
}

TEST_F(GamesServicesTest, BuiltInScreensOpenWhenSignedIn) {
    std::vector<GamesScreen> shown;
    games.presenter = [&](GamesScreen s) { shown.push_back(s); };
    Frames(2);
    achievements->ShowAchievements();
    leaderboard->ShowLeaderboard();
    EXPECT_EQ(shown, (std::vector<GamesScreen>{GamesScreen::Achievements, GamesScreen::Leaderboards}));
    Add<PlaySaveGame>("Saves")->ShowSelectUI();  // answered and ignored
    Frames(1);
}

}  // namespace
}  // namespace stepstone
