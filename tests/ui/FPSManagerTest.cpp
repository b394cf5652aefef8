// The frame-rate watchdog, the quality switch and the two small display behaviours.

#include <gtest/gtest.h>

#include <memory>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "tests/GameFixture.h"
#include "ui/FPSManager.h"
#include "ui/PreviewColorChange.h"
#include "ui/UILookAtCamera.h"

namespace stepstone::test {
namespace {

constexpr float kSlow = 1.0f / 30;  // 30 frames per second: low
constexpr float kFast = 1.0f / 120;

// Each test gets its own fresh data folder, while Launch can rebuild the world on that same
// folder, so stored preferences are what one start hands to the next. The object pointers belong
// to the current world and are set anew by each Launch; anything a test took from the world before
// is then stale.
class FPSManagerTest : public ::testing::Test {
  protected:
    FPSManagerTest() : folder(FreshFolder("data")) { Launch(); }

    void Launch() {
        // Destroys the old world first; assigning alone would build the new one while the old
        // still lived on the same folder.
        game.reset();
        game = std::make_unique<GameWorld>(GameAssets(), folder);
        gameManager = game->world.CreateObject("GameManager")->AddComponent<GameManager>();
        gameManager->ChangeState(GameState::Playing);
        SceneObject* root = game->world.Instantiate("UI/FPSManager");
        // A failed ASSERT returns from Launch only, so the calling test would go on.
        ASSERT_NE(root, nullptr) << game->world.LastError();
        watchdog = root->GetComponent<FPSManager>();
    }
    // Adding a half rounds to the nearest frame, so a quotient just under 300 for 10 s at 1/30
    // still gives 300 frames; 0.1 s at 1/120 gives 12.
    void Run(float seconds, float dt) { game->Frames(static_cast<int>(seconds / dt + 0.5f), dt); }
    // Relies on Find not returning the panel while it is closed.
    bool Fired() const { return game->world.Find("FPSManager/LowFPSPanel") != nullptr; }

    std::filesystem::path folder;
    std::unique_ptr<GameWorld> game;
    GameManager* gameManager = nullptr;
    FPSManager* watchdog = nullptr;
};

TEST_F(FPSManagerTest, FiresOnceEverAfterMoreThanTenSecondsOfLowRate) {
    Run(10, kSlow);  // the first frames read as fast while the smoothed frame time warms up
    EXPECT_FALSE(Fired());
    EXPECT_EQ(watchdog->fps, 30);
    // Eleven seconds in all, which leaves room for the warm-up frames that did not count as low.
    Run(1, kSlow);
    EXPECT_TRUE(Fired());
    EXPECT_EQ(gameManager->gameState, GameState::Paused);
    EXPECT_EQ(game->world.prefs.GetInt("QualityCheck"), 1);

    game->world.Find("FPSManager/LowFPSPanel/Box/CloseButton")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Fired());
    EXPECT_EQ(gameManager->gameState, GameState::Playing);

    Launch();  // a later start of the game
    // Well past the limit, so only the remembered check can keep the panel away.
    Run(15, kSlow);
    EXPECT_FALSE(Fired());
    EXPECT_TRUE(watchdog->qualityChecked);
}

TEST_F(FPSManagerTest, FastFramesAndPausesKeepItQuiet) {
    Run(8, kSlow);
    Run(0.1f, kFast);  // a short burst lifts the smoothed rate to 35 or more: the count starts again
    // Sixteen slow seconds in total would fire if the burst had not cleared the first eight.
    Run(8, kSlow);
    EXPECT_FALSE(Fired());
    game->world.time.timeScale = 0;  // low-rate time is game time
    Run(10, kSlow);
    EXPECT_FALSE(Fired());
    game->world.time.timeScale = 1;
    // The count stood at about 8 s through the pause, and 3 s more pass ten; had the pause cleared
    // it, 3 s would not be enough.
    Run(3, kSlow);
    EXPECT_TRUE(Fired());
}

TEST_F(FPSManagerTest, QualityEntriesSetTheLevelAndThePipeline) {
    RenderSettings& render = game->world.renderSettings;
    struct Case {
        // The entry indexes qualityLevels, while the level is the renderer's own number; the two
        // differ, as entry 2 means level 4.
        int entry, level;
    } cases[] = {{0, 1}, {1, 2}, {2, 4}};
    for (const Case& c : cases) {
        watchdog->ChangeQualityLevel(c.entry);
        EXPECT_EQ(render.qualityLevel, c.level) << c.entry;
        const RenderPipeline& chosen = watchdog->qualityLevels[static_cast<std::size_t>(c.entry)];
        EXPECT_EQ(render.pipeline.resolutionScale, chosen.resolutionScale) << c.entry;
        EXPECT_EQ(render.pipeline.shadows, chosen.shadows) << c.entry;
    }
    EXPECT_FALSE(watchdog->qualityLevels[0].shadows) << "the low entry drops shadows";
    watchdog->lowFPSPanel->SetActive(true);
    // The loop left level 4 behind, so reading 1 next proves the drop-down's change got through.
    watchdog->dropdown->SetValue(0);
    EXPECT_EQ(render.qualityLevel, 1) << "the panel's drop-down switches quality";
    watchdog->ChangeQualityLevel(7);
    EXPECT_EQ(render.qualityLevel, 1) << "an unknown entry leaves the level alone";
    EXPECT_FALSE(game->errors.empty()) << "and is reported as a data error";
}

// The quality choice is remembered: the next start applies it, and every quality list shows it.
TEST_F(FPSManagerTest, TheQualityChoiceIsRememberedAcrossStarts) {
    watchdog->ChangeQualityLevel(0);
    Launch();
    // The stored choice is checked once a first frame has run.
    game->Frames(1);
    EXPECT_EQ(game->world.renderSettings.qualityLevel, 1) << "low again after the start";
    EXPECT_EQ(watchdog->dropdown->value, 0);
    SceneObject* settings = game->world.Instantiate("UI/SettingsPortrait");
    ASSERT_NE(settings, nullptr) << game->world.LastError();
    EXPECT_EQ(settings->FindChild("Rows/Quality/Dropdown")->GetComponent<Dropdown>()->value, 0);

    // Written straight to the preferences, which bypasses ChangeQualityLevel. Entry 0 was stored
    // before, so ending on entry 2, level 4, shows the default and not the earlier choice.
    game->world.prefs.SetInt("Quality", 7);  // not an entry: the default stands
    Launch();
    game->Frames(1);
    EXPECT_EQ(game->world.renderSettings.qualityLevel, 4);
    EXPECT_EQ(watchdog->dropdown->value, 2);
}

TEST(DisplayBehavioursTest, ChapterColourAndCameraFacing) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    World& world = game.world;
    DataManager* data = world.CreateObject("DataManager")->AddComponent<DataManager>();
    data->chapterCount = 2;
    data->isPlayingAgain = true;
    // Differs from chapterCount on purpose: index 3 is blue, while index 2 would give green.
    data->chapterCountAgain = 3;
    SceneObject* preview = world.CreateObject("Preview");
    // Kept inactive until the image and the colours are in place, so the behaviour first becomes
    // active with its data complete.
    preview->SetActive(false);
    Image* image = preview->AddComponent<Image>();
    auto* tint = preview->AddComponent<PreviewColorChange>();
    tint->journeyColors = {Color::Black(), {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};
    preview->SetActive(true);

    SceneObject* camera = world.CreateObject("Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->SetEulerAngles({30, 120, 0});
    SceneObject* label = world.CreateObject("Label");
    label->SetLocalPosition({4, 1, 2});
    label->AddComponent<UILookAtCamera>();
    game.Frames(1);
    EXPECT_EQ(image->color, (Color{0, 0, 1, 1})) << "a replay shows the replayed chapter's colour";
    // The label takes the camera's orientation instead of pointing at its position; checking Up as
    // well as Forward also rules out a roll.
    EXPECT_TRUE(VecNear(label->Forward(), camera->Forward(), 1e-4f));
    EXPECT_TRUE(VecNear(label->Up(), camera->Up(), 1e-4f));
}

}  // namespace
}  // namespace stepstone::test
