// Level loading (choice, lighting, the template's named parts, keys and door) and the build-up flight.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelAnimations.h"
#include "flow/LevelManager.h"
#include "mechanics/exits/Door.h"
#include "platform/core/Files.h"
#include "platform/render/Render.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

using Json = nlohmann::json;

// Each test sets the progress first, then calls Play, which builds the level from it, and reads
// the result through the managers' Instance pointers. The progress object outlives the scene load,
// so a test can change it and call Play again to build another level.
class LevelTest : public GameTest {
  protected:
    // Call it once per test: it creates a new DataManager each time. Later changes go through the
    // returned reference or DataManager::Instance.
    DataManager& Progress(int chapter, int level) {
        auto* data = world().CreateObject("DataManager")->AddComponent<DataManager>();
        data->chapterCount = chapter;
        data->levelCount = level;
        return *data;
    }
    // The single frame lets the managers build the level before anything is read. The returned
    // reference belongs to the scene just loaded, so after another Play the manager has to be
    // fetched from Instance again.
    LevelManager& Play() {
        EXPECT_TRUE(world().LoadSceneNow("PlayScene"));
        game.Frames(1);
        return *LevelManager::Instance;
    }
    // Gives an empty string when no level was built, so a comparison fails with a readable message
    // instead of dereferencing null.
    std::string BuiltLevel() {
        const LevelManager& lm = *LevelManager::Instance;
        return lm.currentLevel ? lm.currentLevel->name : "";
    }
    GameState State() { return GameManager::Instance->gameState; }
};

TEST_F(LevelTest, LevelChoiceFollowsProgressOrReplay) {
    DataManager& data = Progress(4, 2);
    // The replay pair (3, 5) shares no number with the progress pair (4, 2), so a level picked
    // from the wrong pair cannot pass.
    data.isPlayingAgain = true;
    data.chapterCountAgain = 3;
    data.levelCountAgain = 5;
    LevelManager& lm = Play();
    EXPECT_EQ(lm.chapterCount, 3);
    EXPECT_EQ(lm.levelCount, 5);
    EXPECT_EQ(BuiltLevel(), "Level_5");
    EXPECT_EQ(lm.currentLevel->Parent(), &lm.Owner());
    EXPECT_EQ(State(), GameState::Intro);

    // The replay pair still holds 3 and 5 here; only the flag is cleared, which shows that the
    // flag alone decides which pair counts.
    data.isPlayingAgain = false;
    data.chapterCount = 1;
    data.levelCount = 0;
    Play();
    EXPECT_EQ(LevelManager::Instance->levelCount, 1) << "level 0 builds level 1";
    EXPECT_EQ(BuiltLevel(), "Level_1");
}

TEST_F(LevelTest, ChapterLighting) {
    struct Case {
        int chapter;
        float sun, ambient;
        bool headLight;
    } cases[] = {{1, 0.8f, 2, false},
                 {2, 0.1f, 2, true},
                 {3, 0.7f, 2, false},
                 {4, 0.3f, 1.8f, true},
                 {5, 0.5f, 1.5f, true}};
    DataManager& data = Progress(1, 1);
    for (const Case& c : cases) {
        data.chapterCount = c.chapter;
        // 1.5 is what chapter 5 expects and differs from the 2 and 1.8 of the others, so chapters
        // 1 to 4 pass only if they set the ambient themselves, while chapter 5 has to end with the
        // value it found.
        world().renderSettings.ambientIntensity = 1.5f;
        // Loaded directly rather than through Play, because the head light must be switched on
        // between the load and the first frame, in which the chapter's lighting is applied.
        ASSERT_TRUE(world().LoadSceneNow("PlayScene"));
        // Lit beforehand, so that "unchanged" shows for chapter 5.
        world().Find("Player")->FindChild("HeadLight")->SetActive(true);
        game.Frames(1);
        const LevelManager& lm = *LevelManager::Instance;
        EXPECT_FLOAT_EQ(lm.directionalLight->intensity, c.sun) << "chapter " << c.chapter;
        EXPECT_FLOAT_EQ(world().renderSettings.ambientIntensity, c.ambient) << "chapter " << c.chapter;
        EXPECT_EQ(lm.playerHeadLight->ActiveSelf(), c.headLight) << "chapter " << c.chapter;
        const Color ambient = world().renderSettings.ambientColor;
        const Color usual = RenderSettings{}.ambientColor;
        // Chapter 4 is held only to a tint, red above blue, so its exact shade can be retuned;
        // chapters 1 to 3 must keep the default colour of RenderSettings.
        if (c.chapter == 4) {
            EXPECT_GT(ambient.r, ambient.b) << "the castle's dusk is warm";
        } else if (c.chapter < 5) {
            EXPECT_FLOAT_EQ(ambient.r, usual.r) << "chapter " << c.chapter;
            EXPECT_FLOAT_EQ(ambient.b, usual.b) << "chapter " << c.chapter;
        }
    }
}

TEST_F(LevelTest, PartsTagsAndBackgroundComeFromTheTemplate) {
    Progress(3, 5);
    LevelManager& lm = Play();
    EXPECT_EQ(lm.cameraTarget->name, "CameraTarget");
    EXPECT_EQ(lm.playerTarget->name, "PlayerPosition");
    EXPECT_EQ(lm.groundContent->name, "BaseGround");
    EXPECT_EQ(lm.keysParent->Parent(), lm.features.Get());
    EXPECT_TRUE(lm.currentLevel->FindChild("Door")->GetComponent<Door>());
    EXPECT_TRUE(lm.levelContainsMoveableBlock);
    EXPECT_TRUE(lm.levelContainsDetonator);
    const Color background = world().MainCamera()->backgroundColor;
    EXPECT_NEAR(background.r, 0x33 / 255.0f, 1e-4f);
    EXPECT_NEAR(background.b, 0x99 / 255.0f, 1e-4f);

    // The second level is the counterpart of the first: both flags must now come out false. They
    // are read from Instance because lm belongs to the scene that Play replaces.
    DataManager::Instance->chapterCount = 1;
    DataManager::Instance->levelCount = 2;
    Play();
    EXPECT_FALSE(LevelManager::Instance->levelContainsMoveableBlock) << "an inactive block does not count";
    EXPECT_FALSE(LevelManager::Instance->levelContainsDetonator);
}

TEST_F(LevelTest, DoorUnlocksOnTheLastKeyOnly) {
    Progress(1, 1);
    LevelManager& lm = Play();
    // An assertion, since the loop below counts to exactly three. Each CheckKeys call counts one
    // key, and the door is looked at before each call, so it is seen locked with 0, 1 and 2 keys.
    ASSERT_EQ(lm.keysInLevel, 3);
    EXPECT_EQ(lm.collectedKeys, 0);
    const Door* door = lm.currentLevel->FindChild("Door")->GetComponent<Door>();
    for (int key = 1; key <= 3; ++key) {
        EXPECT_FALSE(door->isUnlocked) << "before key " << key;
        lm.CheckKeys();
        EXPECT_EQ(lm.collectedKeys, key);
    }
    EXPECT_TRUE(door->isUnlocked);
}

TEST_F(LevelTest, ATemplateMissingPartsIsReportedByNameAndNotStarted) {
    Progress(1, 3);
    Play();
    ASSERT_FALSE(game.errors.empty());
    // One message has to carry the template's path and all the missing parts, so only the last
    // error is searched.
    const std::string& error = game.errors.back();
    for (const char* part : {"Levels/Chapter_1/Level_3", "'Door'", "'PlayerPosition'", "'BaseGround'"})
        EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
    // Well past the 6.6 s that the twelve-block level needs to build, so still being in Intro
    // means play was not merely late.
    game.Seconds(10);
    EXPECT_EQ(State(), GameState::Intro);

    // Without this the check below would pass on the message left by the first load.
    game.errors.clear();
    DataManager::Instance->levelCount = 9;  // no such template
    Play();
    EXPECT_FALSE(game.errors.empty());
}

// A ground block off the whole-unit grid or far beyond where the navigation reaches is a broken level file:
// it is named by the level-file rule and the level is not started, so no cell arithmetic meets it.
TEST(LevelFileRulesTest, GroundBlocksOffTheGridOrOutOfReachAreRefused) {
    namespace fs = std::filesystem;
    // Each x breaks one rule. -2147483648 fails the field's own range; 1000 is within 100000 and
    // whole, so only the extent refuses it; 0.5 is near enough and fails on the grid alone.
    const struct {
        float x;
        const char* rule;
    } cases[] = {{-2147483648.0f, "field 'position': expected [x, y, z] within 100000 of 0"},
                 {1000, "a ground block stands beyond the navigable extent"},
                 {0.5f, "a ground block stands off the whole-unit grid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const fs::path assets = FreshFolder("assets");
        // The edit is made in a copy, leaving the shared assets as they are. Without an overwrite
        // option fs::copy fails on a file that already exists, so the folder must be empty for
        // each case.
        fs::copy(FlowAssets(), assets, fs::copy_options::recursive);
        const fs::path file = assets / "resources/Levels/Chapter_1/Level_1.json";
        // The last argument lets the parser skip comments in the level file; dump then writes the
        // level back without them.
        Json level = Json::parse(*ReadFile(file), nullptr, true, true);
        // Points into the parsed level itself, so the changed position is part of what dump
        // writes.
        Json* ground = nullptr;
        for (Json& child : level["children"])
            if (child["name"] == "BaseGround") ground = &child;
        ASSERT_NE(ground, nullptr);
        (*ground)["children"][3]["position"][0] = c.x;
        ASSERT_TRUE(WriteFileAtomic(file, level.dump()));

        GameWorld run(assets, FreshFolder("data"));
        ASSERT_TRUE(run.world.LoadSceneNow("PlayScene"));
        run.Frames(1);
        ASSERT_FALSE(run.errors.empty());
        EXPECT_TRUE(run.LoggedError("Levels/Chapter_1/Level_1")) << run.errors.front();
        EXPECT_TRUE(run.LoggedError("/BaseGround/G3': " + std::string(c.rule))) << run.errors.front();
        run.Seconds(5);
        EXPECT_EQ(GameManager::Instance->gameState, GameState::Intro) << "the level is not started";
    }
}

// 12 ground blocks, 4 features and 6 decorations at 0.3 s per flight and per step:
// 3.6 + 1.2 + 1.8 seconds until play begins.
TEST_F(LevelTest, BuildUpTakesItsScheduledTime) {
    Progress(1, 1);
    Play();
    SceneObject* player = LevelAnimations::Instance->player.Get();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->ActiveSelf()) << "the character waits hidden";
    // Just short of the 6.6 s total; the 0.2 s step below crosses it, so both an early and a late
    // start of play fail.
    game.Seconds(6.5f);
    EXPECT_EQ(State(), GameState::Intro);
    game.Seconds(0.2f);
    EXPECT_EQ(State(), GameState::Playing);
    EXPECT_TRUE(player->ActiveSelf());
}

// Reduced motion shortens every flight and delay to the same share, so the 6.6 s build-up takes 2.3 s.
TEST_F(LevelTest, ReducedMotionShortensTheBuildUp) {
    world().prefs.SetInt("ReducedMotion", 1);  // as the settings screen saved it
    Progress(1, 1);
    Play();
    // 1.8 s and then 2.8 s lie on either side of the expected 2.3 s, and both are far below the
    // unshortened 6.6 s.
    game.Seconds(1.8f);
    EXPECT_EQ(State(), GameState::Intro);
    game.Seconds(1.0f);
    EXPECT_EQ(State(), GameState::Playing);
}

TEST_F(LevelTest, SpeedUpRunsTheRestTenTimesFaster) {
    Progress(1, 1);
    Play();
    game.Seconds(2);
    GameManager::Instance->SpeedUpLevelBuild(true);
    // The remaining 4.6 s take about 0.46 s; at 1/6 s of game time per frame each flight lands up to a
    // frame late, so allow a few frames.
    game.Seconds(0.35f);
    EXPECT_EQ(State(), GameState::Intro);
    // After 2 s at normal speed and 0.35 s at tenfold, 5.5 s of the 6.6 s are done. The remaining
    // 1.1 s need about 7 frames of 1/6 s, so a limit of 12 leaves some 5 for late landings. The
    // cap of 600 ends the loop if play never begins.
    int frames = 0;
    while (State() != GameState::Playing && frames < 600) {
        game.Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, 12) << "play began " << frames << " frames after 2.35 s";
    EXPECT_EQ(world().time.timeScale, 1) << "the end of the build-up ends the speed-up";
}

TEST_F(LevelTest, PiecesWaitAtTheirStartHeightsAndLandExactlyHome) {
    Progress(1, 1);
    LevelManager& lm = Play();
    // The ground block and the decoration are the last of their groups (12 and 6 pieces), so once
    // they are home their whole group has had its turn.
    SceneObject* ground = lm.groundContent->GetChild(11);
    SceneObject* feature = lm.features->GetChild(0);
    SceneObject* decoration = lm.environment->GetChild(5);
    const Vec3 groundHome{11, 0, 0}, featureHome{0, 1, 2}, decorationHome{5, 0.5f, -2};

    // Waiting pieces are moved in height only: x and z are already those of their home, with
    // ground and features at 10 and decorations at 30.
    EXPECT_TRUE(VecNear(ground->Position(), {11, 10, 0}));
    EXPECT_TRUE(VecNear(feature->Position(), {0, 10, 2}));
    EXPECT_TRUE(VecNear(decoration->Position(), {5, 30, -2}));
    game.Seconds(3.65f);  // the ground has landed and the features' group has begun
    // The tolerance of 0 demands the exact home position, with no remainder from the flight.
    EXPECT_TRUE(VecNear(ground->Position(), groundHome, 0));
    EXPECT_TRUE(VecNear(lm.features->GetChild(3)->Position(), {0, -3, 3}))
        << "a feature waiting for its turn jumps to -3 when its group starts";
    // 7.65 s in all, past the 6.6 s at which the last decoration lands.
    game.Seconds(4);
    EXPECT_TRUE(VecNear(feature->Position(), featureHome, 0));
    EXPECT_TRUE(VecNear(decoration->Position(), decorationHome, 0));
}

TEST_F(LevelTest, AnEmptyEnvironmentStartsPlayWhenTheLastFeatureLands) {
    Progress(1, 2);  // 2 ground blocks, 2 features, no decorations: 0.6 + 0.6 s
    Play();
    // The two checks, at 1.15 s and 1.25 s, close tightly round the expected 1.2 s. With no
    // decorations to fly, the end of the features' group has to start play.
    game.Seconds(1.15f);
    EXPECT_EQ(State(), GameState::Intro);
    game.Seconds(0.1f);
    EXPECT_EQ(State(), GameState::Playing);
}

}  // namespace
}  // namespace stepstone::test
