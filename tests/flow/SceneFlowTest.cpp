// Boot, the faded scene change, the build-up speed switch and the scene-change watcher.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "flow/GameManager.h"
#include "flow/Initialize.h"
#include "flow/OnLevelChangedManager.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

// Steps a game world by frames and seconds and checks scenes, stored preferences and the clock
// between steps. Timed events are bracketed by one check shortly before the moment and one shortly
// after, so coming too early fails as well as coming too late. Tests that need several launches
// build a GameWorld per pass over the same dataFolder, so what one pass stores is there for the
// next unless it is deleted.
class SceneFlowTest : public GameTest {};

// The rows depend on their order, since each launch reads the count the one before it stored. The
// subject shows the count before it is raised: the second launch finds 2, shows "2" and stores 3.
TEST_F(SceneFlowTest, FirstAndSecondLaunch) {
    struct Launch {
        const char* subject;
        int playsAfter;
        const char* nextScene;
    } launches[] = {{"FIRST", 2, "IntroScene"}, {"2", 3, "MenuScene"}, {"3", 4, "MenuScene"}};
    // Ids start at 0, so -1 can stand for "none seen yet"; the first launch fills it in and the
    // later ones must match it.
    int id = -1;
    for (const Launch& l : launches) {
        GameWorld run(FlowAssets(), dataFolder);  // a new process over the same data folder
        ASSERT_TRUE(run.world.LoadSceneNow("InitScene"));
        const Initialize* boot = run.world.FindObjectOfType<Initialize>();
        ASSERT_NE(boot, nullptr);
        run.Frames(1);
        EXPECT_EQ(boot->subject, l.subject);
        EXPECT_EQ(run.world.prefs.GetInt("Plays"), l.playsAfter);
        if (id < 0) id = run.world.prefs.GetInt("ID");
        EXPECT_EQ(run.world.prefs.GetInt("ID"), id) << "a non-zero id is kept";

        // The frame already run counts towards the second as well, so this stops just short of it,
        // and the next 0.1 s goes past it.
        run.Seconds(0.95f);
        EXPECT_EQ(run.world.ActiveSceneName(), "InitScene") << "nothing loads before one second";
        run.Seconds(0.1f);
        EXPECT_EQ(run.world.ActiveSceneName(), l.nextScene) << l.subject;
        EXPECT_EQ(run.world.prefs.GetInt("FirstPlay"), 1);
    }
}

// The launch count is saved data and may stand at the largest int already; it stays there.
TEST_F(SceneFlowTest, TheLaunchCountStopsAtItsLargestValue) {
    world().prefs.SetInt("Plays", std::numeric_limits<int>::max());
    ASSERT_TRUE(world().LoadSceneNow("InitScene"));
    game.Frames(1);
    // The subject is the stored count itself; adding one to it would overflow a signed int.
    EXPECT_EQ(world().FindObjectOfType<Initialize>()->subject, "2147483647");
    EXPECT_EQ(world().prefs.GetInt("Plays"), std::numeric_limits<int>::max());
}

TEST_F(SceneFlowTest, AStoredIdOfZeroIsDrawnAgain) {
    world().prefs.SetInt("ID", 0);
    // A count of 5 makes this a later launch, so the new id is not owed to a first start.
    world().prefs.SetInt("Plays", 5);
    ASSERT_TRUE(world().LoadSceneNow("InitScene"));
    // No frame has run yet: the id is drawn while the scene loads.
    const int id = world().prefs.GetInt("ID");
    // The draw may land on 0 again, so only the range can be checked.
    EXPECT_GE(id, 0);
    EXPECT_LT(id, Initialize::IdRange);
    EXPECT_EQ(world().FindObjectOfType<Initialize>()->ID, id);
}

// Stored preferences outside what the game writes are named, dropped and read as their defaults at boot.
TEST_F(SceneFlowTest, PreferencesOutOfRangeAreDroppedAtBoot) {
    // The kept rows pin the upper ends: IdRange - 1 stays while IdRange is dropped.
    const struct {
        const char* key;
        int stored;
        bool kept;
    } cases[] = {{"Plays", -3, false},
                 {"ID", Initialize::IdRange, false},
                 {"FirstPlay", 7, false},
                 {"KeysCollected", -1, false},
                 {"CurrentChapter", 9, false},
                 {"RATE", 2, false},
                 {"PRIVACY", -1, false},
                 {"QualityCheck", 5, false},
                 {"TestVersion", std::numeric_limits<int>::min(), false},
                 {"KeysCollected", 41, true},
                 {"CurrentChapter", 5, true},
                 {"ID", Initialize::IdRange - 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        GameWorld run(FlowAssets(), dataFolder);
        // The passes share one data folder, so the preferences left by the row before must go
        // first.
        run.world.prefs.DeleteAll();
        run.world.prefs.SetInt(c.key, c.stored);
        ASSERT_TRUE(run.world.LoadSceneNow("InitScene"));
        const std::string line = "preferences.json: " + std::string(c.key) + " " + std::to_string(c.stored) +
                                 " is out of range; using the default";
        EXPECT_EQ(run.LoggedError(line), !c.kept) << line;
        if (std::string(c.key) != "ID") {  // an id of 0 is drawn again
            // This has to be read before the first frame, because a first launch's frame already
            // leaves Plays at 2 instead of 0.
            EXPECT_EQ(run.world.prefs.GetInt(c.key), c.kept ? c.stored : 0);
        }
        EXPECT_LT(run.world.prefs.GetInt("ID"), Initialize::IdRange);
        EXPECT_GE(run.world.prefs.GetInt("ID"), 0);
    }
}

// The menu scene has no HUD: the change still fades and loads after two seconds of scaled time.
TEST_F(SceneFlowTest, ChangeLevelLoadsAfterTwoScaledSeconds) {
    for (float timeScale : {1.0f, 10.0f}) {
        ASSERT_TRUE(world().LoadSceneNow("MenuScene"));
        game.Frames(1);
        world().time.timeScale = timeScale;
        GameManager::Instance->ChangeLevel("PlayScene");
        EXPECT_EQ(GameManager::Instance->gameState, GameState::GameOver);
        // Dividing by the scale keeps the scaled time equal: at scale 10, 0.19 s and then 0.02 s
        // make 1.9 and 2.1 scaled seconds.
        game.Seconds(1.9f / timeScale);
        EXPECT_EQ(world().ActiveSceneName(), "MenuScene") << "time scale " << timeScale;
        game.Seconds(0.2f / timeScale);
        EXPECT_EQ(world().ActiveSceneName(), "PlayScene") << "time scale " << timeScale;
        // Both passes use the same world, so the next one would otherwise load and run its first
        // frame at this scale.
        world().time.timeScale = 1;
    }
}

TEST_F(SceneFlowTest, SceneStartAndSpeedSwitch) {
    ASSERT_TRUE(world().LoadSceneNow("PlayScene"));
    // Both pointers stay usable to the end, since the final ChangeLevel is checked before another
    // frame could replace PlayScene.
    SceneObject* fade = world().Find("Fade");
    SceneObject* look = world().Find("Look");
    EXPECT_TRUE(fade->ActiveInHierarchy()) << "the transition layer covers the start";
    game.Frames(1);
    EXPECT_EQ(world().time.targetFrameRate, 60);
    EXPECT_EQ(world().time.vSyncCount, 0);
    game.Seconds(1.6f);
    EXPECT_FALSE(fade->ActiveInHierarchy()) << "switched off 1.5 s after the first frame";

    GameManager& gm = *GameManager::Instance;
    gm.SpeedUpLevelBuild(true);
    EXPECT_EQ(world().time.timeScale, 10);
    gm.SpeedUpLevelBuild(false);
    EXPECT_EQ(world().time.timeScale, 1);

    gm.ChangeState(GameState::Paused);
    // Asking for the current state again must be harmless.
    gm.ChangeState(GameState::Paused);
    EXPECT_EQ(gm.gameState, GameState::Paused);

    gm.ChangeLevel("MenuScene");
    EXPECT_TRUE(fade->ActiveInHierarchy());
    EXPECT_FALSE(look->ActiveInHierarchy()) << "the standing look is off during the fade";
}

TEST_F(SceneFlowTest, WatcherCallsBackAboutOnceASecondAfterAChange) {
    SceneObject* holder = world().CreateObject("Watcher");
    auto* watcher = holder->AddComponent<OnLevelChangedManager>();
    std::vector<std::string> calls;
    // The scene name is read when the callback runs, so the entry also shows that the new scene is
    // already active by then.
    watcher->AddCallback([&] { calls.push_back("first:" + world().ActiveSceneName()); });
    const int second = watcher->AddCallback([&] { calls.push_back("second"); });
    ASSERT_TRUE(world().LoadSceneNow("MenuScene"));

    game.Seconds(1.0f);
    EXPECT_TRUE(calls.empty()) << "the first poll comes once more than a second has passed";
    game.Seconds(0.05f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:MenuScene", "second"}));

    game.Seconds(3);
    EXPECT_EQ(calls.size(), 2u) << "no change, no call";

    watcher->RemoveCallback(second);
    // At this scale, 0.12 s of running time is 1.2 scaled seconds, enough for one poll.
    world().time.timeScale = 10;
    ASSERT_TRUE(world().LoadSceneNow("OutroScene"));
    game.Seconds(0.12f);
    EXPECT_EQ(calls.back(), "first:OutroScene") << "at time scale 10 the poll comes ten times as often";
    // One new entry and not two, because the second callback was removed.
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
}  // namespace stepstone::test
