// Every shipped level, once it has risen, fills the space the HUD leaves it on every window shape: whole,
// and wide (portrait) or tall (landscape) enough that the character and the pieces read; and its zoom.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/render/Render.h"
#include "platform/ui/UI.h"
#include "player/CameraController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

struct Window {
    int width, height;
};

class FramingTest : public ::testing::TestWithParam<Window> {};

// The space between the HUD's button row above and its context and speed-up buttons below, from the
// HUD's own layout.
ScreenRect FreeArea(const World& world) {
    const SceneObject& panel = *world.Find("GameplayHUD/GameplayPanel");
    auto rect = [&](const char* button) { return ScreenRectOf(*panel.FindChild(button)); };
    float top = static_cast<float>(world.screen.height), bottom = 0;
    for (const char* button : {"PauseButton", "KeyCounter", "SettingsButton"})
        top = std::min(top, rect(button).y);
    for (const char* button : {"ContextButtons", "SpeedUpButton"})
        bottom = std::max(bottom, rect(button).y + rect(button).height);
    const float side = rect("PauseButton").x;
    return {side, bottom, static_cast<float>(world.screen.width) - 2 * side, top - bottom};
}

// Opens the level as the level menu's replay does and waits until it is in play and the build-up's
// camera has eased back to the level view.
bool Play(GameWorld& game, int chapter, int level) {
    DataManager& data = *DataManager::Instance;
    data.isPlayingAgain = true;
    data.chapterCountAgain = chapter;
    data.levelCountAgain = level;
    if (!game.world.LoadSceneNow("PlayScene")) return false;
    for (int frame = 0; frame < 60 * 15 && GameManager::Instance->gameState != GameState::Playing; ++frame)
        game.Frames(1);
    game.Seconds(1);
    return GameManager::Instance->gameState == GameState::Playing;
}

bool Inside(const ScreenRect& area, Vec3 screenPoint) {
    return screenPoint.z > 0 && area.Contains({screenPoint.x, screenPoint.y});
}

TEST_P(FramingTest, EveryLevelFillsTheSpaceBetweenTheHudBands) {
    const Window window = GetParam();
    GameWorld game(GameAssets(), FreshFolder("data"));
    game.world.screen.width = window.width;
    game.world.screen.height = window.height;
    const bool portrait = window.height > window.width;
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    ASSERT_TRUE(DataManager::Instance);
    int levels = 0;
    for (int chapter = 1; chapter <= 4; ++chapter)
        for (int level = 1; std::filesystem::exists(ShippedLevelFile(chapter, level, ".json")); ++level) {
            SCOPED_TRACE("chapter " + std::to_string(chapter) + " level " + std::to_string(level));
            ASSERT_TRUE(Play(game, chapter, level));
            ++levels;

            const Camera& camera = *game.world.MainCamera();
            // As built: pieces that a switch raises later wait below until then.
            ASSERT_TRUE(CameraController::Instance->FramedBounds());
            const Bounds bounds = *CameraController::Instance->FramedBounds();
            float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 p = camera.WorldToScreenPoint({corner & 1 ? bounds.max.x : bounds.min.x,
                                                          corner & 2 ? bounds.max.y : bounds.min.y,
                                                          corner & 4 ? bounds.max.z : bounds.min.z});
                left = std::min(left, p.x), right = std::max(right, p.x);
                low = std::min(low, p.y), high = std::max(high, p.y);
            }
            const ScreenRect free = FreeArea(game.world);
            constexpr float slack = 2;  // pixels
            EXPECT_GE(left, free.x - slack);
            EXPECT_LE(right, free.x + free.width + slack);
            EXPECT_GE(low, free.y - slack);
            EXPECT_LE(high, free.y + free.height + slack);
            if (portrait)
                EXPECT_GE(right - left, 0.8f * free.width);
            else
                EXPECT_GE(high - low, 0.7f * free.height);
        }
    EXPECT_GE(levels, 10);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// The HUD's zoom button toggles a closer view and back; a pinch cannot take the exit out of the free
// space; the chosen zoom carries to the chapter's next level and not into another chapter.
TEST(ZoomTest, TheZoomButtonNarrowsTheViewKeepsTheExitInSightAndLastsForTheChapter) {
    GameWorld game(GameAssets(), FreshFolder("data"));
    game.world.screen.width = 450;
    game.world.screen.height = 800;
    ASSERT_TRUE(game.world.LoadSceneNow("InitScene"));
    game.Frames(1);
    ASSERT_TRUE(Play(game, 1, 2));
    const Camera& camera = *game.world.MainCamera();
    const SceneObject& exit = *game.world.Find("Finish");
    const float whole = camera.fieldOfView;
    const std::string button = "GameplayHUD/GameplayPanel/CameraButton/ZoomButton";

    ASSERT_TRUE(PressButton(game.world, button));
    game.Frames(1);
    EXPECT_LT(camera.fieldOfView, whole - 5);
    EXPECT_TRUE(Inside(FreeArea(game.world), camera.WorldToScreenPoint(exit.Position())));
    ASSERT_TRUE(PressButton(game.world, button));
    game.Frames(1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, whole) << "the second press shows the whole level again";

    // Fingers spreading far apart narrow the view only as far as the exit allows.
    game.world.input.BeginFrame();
    game.world.input.PointerDown(0, {100, 400});
    game.world.input.PointerDown(1, {350, 400});
    game.world.Step(1.0f / 60);
    for (int step = 1; step <= 10; ++step) {
        game.world.input.BeginFrame();
        game.world.input.PointerMove(0, {100.0f - 10 * step, 400});
        game.world.input.PointerMove(1, {350.0f + 10 * step, 400});
        game.world.Step(1.0f / 60);
        EXPECT_TRUE(Inside(FreeArea(game.world), camera.WorldToScreenPoint(exit.Position()))) << step;
    }
    EXPECT_LT(camera.fieldOfView, whole) << "the pinch did narrow it";
    game.world.input.BeginFrame();
    game.world.input.PointerUp(0, {0, 400});
    game.world.input.PointerUp(1, {450, 400});
    game.world.Step(1.0f / 60);
    game.Frames(2);
    const float chosen = CameraController::Instance->Zoom();
    ASSERT_LT(chosen, 0.95f);

    ASSERT_TRUE(Play(game, 1, 3));
    // The chapter's next level keeps the chosen zoom, as far as its own exit lets it.
    EXPECT_GE(CameraController::Instance->Zoom(), chosen - 0.05f);
    EXPECT_LT(CameraController::Instance->Zoom(), 0.95f) << "the chapter's next level stays zoomed in";
    ASSERT_TRUE(Play(game, 2, 1));
    EXPECT_NEAR(CameraController::Instance->Zoom(), 1, 1e-4f) << "another chapter opens whole";
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// The title card shows over the build-up: it keeps to the bottom band, clear of the framed level and
// of the speed-up button beside it.
TEST_P(FramingTest, TheTitleCardSitsInTheBottomBandBesideTheSpeedUpButton) {
    const Window window = GetParam();
    GameWorld game(GameAssets(), FreshFolder("data"));
    game.world.screen.width = window.width;
    game.world.screen.height = window.height;
    ASSERT_TRUE(game.world.LoadSceneNow("PlayScene"));
    const ScreenRect card = ScreenRectOf(*game.world.Find("GameplayHUD/LevelTitle")->FindChild("TitleCard"));
    const ScreenRect speedUp =
        ScreenRectOf(*game.world.Find("GameplayHUD/GameplayPanel")->FindChild("SpeedUpButton"));
    EXPECT_GE(card.x, 0);
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.y + card.height, CameraController::HudBottom * UIScale(game.world.screen));
    EXPECT_LT(card.x + card.width, speedUp.x);
}

INSTANTIATE_TEST_SUITE_P(Windows, FramingTest,
                         ::testing::Values(Window{450, 800}, Window{800, 450}, Window{320, 900},
                                           Window{1920, 1080}),
                         [](const ::testing::TestParamInfo<Window>& window) {
                             return std::to_string(window.param.width) + "x" +
                                    std::to_string(window.param.height);
                         });

}  // namespace
}  // namespace stepstone::test
